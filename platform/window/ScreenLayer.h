// Platform-internal: what a device context of the screen draws. It lies on
// a layer over every window of the program and combines with what they show
// by difference: white inverts the pixels beneath, black leaves them, so an
// inverted frame shows as on the screen itself and inverting it again takes
// it away, whatever the windows beneath paint meanwhile.
#pragma once

class CDC;

// Makes dc draw on the layer, in screen coordinates.
void AttachScreenLayer(CDC& dc);
// Shows what is drawn on the layer over the program's windows.
void ShowScreenLayer();
