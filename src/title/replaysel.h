// The replay browser's screen: the draw hook that shows the browser's list on the ranking
// screens' resources, and scene 32's entry. Main thread.
#pragma once

struct ReplayBrowserList;
struct ReplaySelection;

// Draws (makes on the first call, then moves and fades) the category title, the visible rows,
// the cursor and EXIT. Needs HiscoreResourcesLoad's fonts and bands.
void ReplaySelectDraw(const ReplayBrowserList& list, const ReplaySelection& selection);
// Frees the screen's texts and bands; safe when nothing was drawn. Call before
// HiscoreResourcesFree.
void ReplaySelectScreenFree();
// Makes ReplaySelectDraw the browser's default draw hook.
void ReplaySelectInstall();
// Scene 32 (declared in src/game/start.h): the browser between HiscoreResourcesLoad and
// HiscoreResourcesFree; its result. Sets the title loop's ReplayBrowser bytes: chosen when the
// browser left with a replay to play, else exit.
