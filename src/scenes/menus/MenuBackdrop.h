#pragma once
// What the menus over the music select screen share: its picture darkened under their title, and
// their fade in from black.

// Turns bilinear filtering on for the menu's drawing; DrawMenuFadeIn turns it off again.
void DrawMenuBackdrop(int picture, const char* title);
void DrawMenuFadeIn(int frameCount);
