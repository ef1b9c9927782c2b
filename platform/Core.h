// The non-graphical core of the platform: types, strings, collections, files,
// the archive, the catch-all and message boxes.
#pragma once

#include "platform/archive/Archive.h"
#include "platform/archive/Object.h"
#include "platform/collections/Arrays.h"
#include "platform/collections/List.h"
#include "platform/files/File.h"
#include "platform/strings/Numbers.h"
#include "platform/strings/String.h"
#include "platform/system/Exceptions.h"
#include "platform/system/Geometry.h"
#include "platform/system/Guard.h"
#include "platform/system/MessageBox.h"
#include "platform/system/Types.h"
