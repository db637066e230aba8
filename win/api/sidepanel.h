// Side panels (the pictures left and right of the play field in the turned screen modes),
// the gamma ramps, and the screen-orientation words the renderer reads.
#pragma once
#include <cstdint>

struct SidePanel {
    int32_t texture;  // -1 none
    int picture;      // -1 none; 0-7, or 8 the default picture
    int drawing;      // off until the game turns it on
};
extern SidePanel gSidePanels[2];  // left, right
constexpr int SIDEPANEL_PICTURES = 9;
constexpr int SIDEPANEL_DEFAULT = 8;
constexpr uint32_t SIDEPANEL_IMAGE_BYTES = 263168;
// The picture table: {left, right} file ids of each picture.
extern const uint32_t kSidePanelFileIds[SIDEPANEL_PICTURES][2];

void SidePanelInit();
// Shows `picture` (outside 0-7: the default) on `side` (0 left, 1 right); nothing when shown already.
void SidePanelImageSet(int side, int picture);
// Draws both panels (nothing when drawing is off or the game's screen mode is not 0-3).
void SidePanelsDraw();
// Turns panel drawing on or off for both sides.
void SidePanelDrawingSet(int on);

// Reads an archive entry's image (the bytes after its picture header) into `buffer`, which
// holds SIDEPANEL_IMAGE_BYTES; an image that does not fit ends the game. Returns the bytes read.
int ArchiveImageRead(uint32_t fileId, uint8_t* buffer);

// ---- gamma ----
extern uint16_t gGammaRamp[3][256];
extern int gGammaLevel;
extern uint8_t gGammaTables[5][256];  // built by SidePanelInit
void GammaCycle();
void GammaRampLinear(int from, int first, int end, int to);
