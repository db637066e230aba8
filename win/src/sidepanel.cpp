/*
 * Draws a picture strip down each side of a 640 by 480 screen and keeps the brightness ramp.
 * SidePanelInit must run first, since it builds the quads and curves the other functions read.
 * SidePanelImageSet turns an archive image into a texture held per side, and SidePanelsDraw draws
 * the sides that are switched on. The gamma functions only fill gGammaRamp and send nothing to the
 * display.
 */
#include "win/api/sidepanel.h"

#include <cmath>

#include "src/korun/krfile.h"
#include "src/korun/krmem.h"
#include "src/korun/krtex.h"
#include "win/api/packet.h"
#include "win/api/render.h"
#include "win/api/texture.h"
#include "win/src/frame.h"

SidePanel gSidePanels[2] = {{-1, -1, 0}, {-1, -1, 0}};
const uint32_t kSidePanelFileIds[SIDEPANEL_PICTURES][2] = {
    {0x80021008u, 0x80021009u}, {0x80021012u, 0x80021013u}, {0x80021004u, 0x80021005u},
    {0x80021002u, 0x80021003u}, {0x8002100Au, 0x8002100Bu}, {0x8002100Cu, 0x8002100Du},
    {0x80021010u, 0x80021011u}, {0x80021006u, 0x80021007u}, {0x8002100Eu, 0x8002100Fu},
};
uint16_t gGammaRamp[3][256];
int gGammaLevel = 0;

namespace {
// Panel quads per layout (0: layout 2, grey; 1: layout 3, black) and side, as strips.
PacketTexVertex sQuads[2][2][4];

// The left strip covers x 0 to 140 with texture columns 0 to 140, the right one x 500 to 640 with
// columns 180 to 320, both out of 512. Corners go top left, top right, bottom left, bottom right,
// as a triangle strip needs.
void BuildQuads() {
    const float z = -0.9238f;
    const float x0[2] = {0.0f, 500.0f}, u0[2] = {0.0f, 180.0f / 512.0f};
    const uint32_t colour[2] = {0xFF808080u, 0xFF000000u};
    for (int l = 0; l < 2; ++l)
        for (int s = 0; s < 2; ++s) {
            float xa = x0[s], xb = x0[s] + 140.0f, ua = u0[s], ub = u0[s] + 140.0f / 512.0f, vb = 480.0f / 512.0f;
            sQuads[l][s][0] = {xa, 0.0f, z, ua, 0.0f, colour[l]};
            sQuads[l][s][1] = {xb, 0.0f, z, ub, 0.0f, colour[l]};
            sQuads[l][s][2] = {xa, 480.0f, z, ua, vb, colour[l]};
            sQuads[l][s][3] = {xb, 480.0f, z, ub, vb, colour[l]};
        }
}
}  // namespace

// The five brightness curves: level 0 the identity, each further level lifting the dark end
// more (first entries 2, 4, 8, 16; entry 127 of the last level 180).
uint8_t gGammaTables[5][256];
namespace {
void BuildGammaTables() {
    const double base[5] = {0, 2, 4, 8, 16};
    const double power[5] = {1.0, 0.885, 0.77, 0.655, 0.5396};
    for (int l = 0; l < 5; ++l)
        for (int i = 0; i < 256; ++i) {
            // Entry 0 gives the base and entry 255 gives 255 at each level. Level 4, entry 127: 16
            // + 239 * 0.6865 = 180.07, stored as 180.
            double v = base[l] + (255.0 - base[l]) * std::pow(i / 255.0, power[l]);
            gGammaTables[l][i] = uint8_t(v + 0.5 > 255.0 ? 255.0 : v + 0.5);
        }
}
}  // namespace

void SidePanelInit() {
    // Picture -1 equals no stored picture number, so the first SidePanelImageSet for a side is not
    // taken for a repeat.
    for (auto& s : gSidePanels) s = {-1, -1, 0};
    BuildQuads();
    BuildGammaTables();
    gGammaLevel = 0;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) gGammaRamp[c][i] = uint16_t(i * 256);
}

// Returns the byte count read after the texture header, or -1 when the file does not open or its
// header is bad. The buffer must hold SIDEPANEL_IMAGE_BYTES.
int ArchiveImageRead(uint32_t fileId, uint8_t* buffer) {
    int h = krFileOpenByID(FileId(fileId));
    if (h < 0) return -1;
    KRTEXTURE header{};
    int32_t headerLen = krTextureKptHeaderRead(h, &header);
    if (header.boundsBlock) krMemFree(header.boundsBlock);  // the bounds are not wanted here
    int32_t size = krFileSizeGet(h);
    if (headerLen < 0 || size < headerLen) {
        krFileClose(h);
        return -1;
    }
    int32_t n = size - headerLen;
    if (uint32_t(n) > SIDEPANEL_IMAGE_BYTES) {
        krFileClose(h);
        FatalStop();
    }
    int32_t got = krFileRead(h, buffer, n);
    krFileClose(h);
    return got;
}

namespace {
uint8_t sImages[2][SIDEPANEL_IMAGE_BYTES];
}

void SidePanelImageSet(int side, int picture) {
    if (side < 0 || side > 1) return;
    if (picture < 0 || picture > 7) picture = SIDEPANEL_DEFAULT;
    SidePanel& s = gSidePanels[side];
    if (picture == s.picture) return;
    TextureRelease(s.texture);
    s.texture = -1;
    // Recorded before the load: after a failure the texture stays -1, and asking for the same
    // picture again does nothing.
    s.picture = picture;
    int n = ArchiveImageRead(kSidePanelFileIds[picture][side], sImages[side]);
    if (n > 0) s.texture = TextureCreateFromImage(sImages[side], uint32_t(n), 0);
}

void SidePanelDrawingSet(int on) { gSidePanels[0].drawing = gSidePanels[1].drawing = on ? 1 : 0; }

void SidePanelsDraw() {
    if (gGameScreenMode < 0 || gGameScreenMode > 3) return;
    if (!gSidePanels[0].drawing && !gSidePanels[1].drawing) return;
    int layout = gGameScreenMode == 3 ? 1 : 0;
    int mode = gRenderProjMode;
    gRenderProjMode = 0;
    for (int s = 0; s < 2; ++s) {
        if (!gSidePanels[s].drawing) continue;
        DrawBatchFlush();
        DrawTexturedStrip(gSidePanels[s].texture, sQuads[layout][s], 4);
        DrawBatchFlush();
    }
    gRenderProjMode = mode;
}

void GammaCycle() {
    gGammaLevel = gGammaLevel >= 4 ? 0 : gGammaLevel + 1;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 256; ++i) gGammaRamp[c][i] = uint16_t(gGammaTables[gGammaLevel][i] * 256);
}

void GammaRampLinear(int from, int first, int end, int to) {
    if (first < 0) first = 0;
    if (end > 256) end = 256;
    int span = end - 1 - first;
    for (int i = first; i < end; ++i) {
        long v = span > 0 ? from + long(to - from) * (i - first) / span : from;
        if (v < 0) v = 0;
        if (v > 0xFFFF) v = 0xFFFF;
        for (int c = 0; c < 3; ++c) gGammaRamp[c][i] = uint16_t(v);
    }
}
