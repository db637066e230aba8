// Inside the stand-in layer only: the live device's state shared by the device, texture and
// drawing code. Never include this outside win/compat/.
#pragma once
// OpenGL 1.x-3.x entry points are taken from Mesa's libGL directly.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <SDL2/SDL.h>
#include <SDL2/SDL_opengl.h>

#include <vector>

#include "win/compat/d3d8.h"
#include "win/compat/sdlglue.h"

struct CompatDeviceState {
    HWND window = nullptr;
    SDL_GLContext gl = nullptr;
    D3DPRESENT_PARAMETERS pp{};
    bool windowed = true;
    bool inScene = false;
    BOOL cursorShown = FALSE;
    // The back buffer: the window's own buffer when it has the presentation size and the
    // back buffer's channels and depth (`direct`, nothing to copy at present), else a
    // framebuffer object of exactly the presentation size that Present scales into the
    // window. Bound as the drawing target at all times except inside Present.
    GLuint fbo = 0, colorTex = 0, depthRb = 0;
    bool direct = false;
    GLsync lastFrame = nullptr;  // signalled when the frame presented last is drawn
    int windowBufferFits = -1;  // -1 not asked yet; else whether the window's buffer has the channels
    UINT width = 0, height = 0;
    uint64_t presents = 0;
    bool drawing = true;  // this frame is drawn (false: skipped by the logic-only path)
    unsigned resets = 0;
    std::vector<double> presentTimes;  // seconds of the last presents, oldest first
};

// The drawing code's queue and OpenGL shadow (d3d8draw.cpp).
// Draws what the device has queued, now; anything that reads or writes the framebuffer or a
// texture outside the drawing code calls this first.
void CompatDrawFlush(IDirect3DDevice8* device);
// The same at the end of a frame (present, or a read-back outside a scene): nothing more is
// drawn before the next clear, so the drawing may leave out depth writes no pixel depends on.
void CompatDrawFlushFrame(IDirect3DDevice8* device);
// Told of every depth clear: the draws queued after it start from a cleared depth buffer.
void CompatDrawDepthCleared(IDirect3DDevice8* device, float z);
// The same for whichever device has draws queued.
void CompatDrawFlushPending();
// Makes the drawing code forget what it last sent to OpenGL; called after other code
// changes OpenGL state (clears, presents, read-backs, texture deletes).
void CompatDrawForget(IDirect3DDevice8* device);
// Before a texture's contents are replaced or the texture is deleted: draws what is queued
// and forgets the texture binding.
void CompatDrawTexturesChanging();
// Drops the queue and frees the drawing code's OpenGL objects; before the context goes.
void CompatDrawRelease(IDirect3DDevice8* device);

// Texture layers (d3d8texarray.cpp): textures of one size, internal format and level count
// share an array texture of immutable storage, each texture's object a 2D view of its layer.
// At device creation, its context current: finds whether the driver makes views of layers.
void CompatTextureArraysStart();
// Whether textures made now become layers (the driver has views and they are not turned off).
bool CompatTextureArraysOn();
// Before the device's context goes: the arrays are forgotten (they go with it), and layers
// taken on it are never given back.
void CompatTextureArraysStop();
// Gives the new texture `t` (size, levels and format set, no object yet) a free layer of its
// class's array and a view of it as its object (glName_, glArray_, glLayer_); false, nothing
// made, where layers are off, unavailable or refused. `bpp`: bytes a pixel. An array that is
// full is replaced by a larger one first: the draws queued are drawn, and the other textures
// of the class get new objects (their contents kept).
bool CompatTextureLayerTake(IDirect3DTexture8* t, GLenum internal, UINT bpp);
// After the texture's view is deleted: its layer is free again (the array goes when none is
// in use).
void CompatTextureLayerGive(IDirect3DTexture8* t);
