// A system check box or radio button drawn over the dialog's background
// (the toolkit's buttons draw no background of their own; the parent's
// background is repainted beneath them when their state changes).
#pragma once

#include "platform/controls/Controls.h"

class CTransparentButton : public CButton {};
