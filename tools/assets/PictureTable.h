// PictureTable — the 27 pictures of data/ and what the show does with each: their sizes, their
// roles, the texture slots that load them and which picture each overlay mask belongs to. The
// picture generator paints by this table and the data tests check the files against it.
// Depends on nothing.
#pragma once

enum class PictureRole {
    Panel,           // a drifting tinted panel (added onto the frame)
    PanelAndSphere,  // a panel that also serves as the greeting text's sphere map
    Backdrop,        // a wall or backdrop: zoomed, turned, tiled and mirrored
    SphereMap,       // reflected surroundings of a sphere-mapped mesh
    SphereAndBackdrop,
    BoxWall,         // shown whole on every wall of the nested boxes, added at half strength
    OverlayPicture,  // black outside its cut-out, added after the mask
    OverlayMask,     // dark where its picture lies, white elsewhere, multiplied first
    ClosingPicture,  // the last scene's picture (texture unit 0)
    ClosingPattern,  // multiplied over it, zoomed and turning (texture unit 1)
};

struct PictureEntry {
    int file;          // NN of data/NN.jpg
    int width, height; // as generated
    PictureRole role;
    int partner;       // for an overlay picture its mask's file, for a mask its picture's; else 0
    const char* title; // what it shows
};

constexpr PictureEntry pictureTable[] = {
    {1, 640, 480, PictureRole::PanelAndSphere, 0, "chrome horizon"},
    {2, 400, 300, PictureRole::Panel, 0, "plasma"},
    {3, 800, 200, PictureRole::Panel, 0, "title scroller"},
    {4, 512, 512, PictureRole::Backdrop, 0, "bevelled tiles"},
    {5, 1024, 768, PictureRole::Backdrop, 0, "interference rings"},
    {6, 256, 256, PictureRole::SphereMap, 0, "chrome sky"},
    {7, 512, 512, PictureRole::Backdrop, 0, "star nebula"},
    {8, 512, 512, PictureRole::SphereMap, 0, "gold studio"},
    {9, 256, 256, PictureRole::SphereMap, 0, "steel clouds"},
    {10, 512, 384, PictureRole::SphereMap, 0, "neon grid"},
    {11, 256, 192, PictureRole::BoxWall, 0, "pixel moonlight"},
    {12, 600, 600, PictureRole::Backdrop, 0, "kaleidoscope"},
    {13, 512, 512, PictureRole::SphereAndBackdrop, 0, "striped sunset"},
    {14, 800, 600, PictureRole::Backdrop, 0, "tunnel of light"},
    {15, 512, 512, PictureRole::SphereAndBackdrop, 0, "sunburst"},
    {16, 300, 200, PictureRole::Panel, 0, "copper bars"},
    {17, 384, 256, PictureRole::Panel, 0, "vector bobs"},
    {18, 320, 128, PictureRole::OverlayPicture, 19, "48K badge"},
    {19, 320, 128, PictureRole::OverlayMask, 18, "48K badge mask"},
    {20, 512, 128, PictureRole::OverlayPicture, 21, "OLD SCHOOL"},
    {21, 512, 128, PictureRole::OverlayMask, 20, "OLD SCHOOL mask"},
    {22, 512, 125, PictureRole::OverlayPicture, 23, "GREETINGS"},
    {23, 512, 125, PictureRole::OverlayMask, 22, "GREETINGS mask"},
    {24, 560, 100, PictureRole::OverlayPicture, 25, "sprite parade"},
    {25, 560, 100, PictureRole::OverlayMask, 24, "sprite parade mask"},
    {26, 512, 512, PictureRole::ClosingPicture, 0, "the end"},
    {27, 256, 256, PictureRole::ClosingPattern, 0, "shimmer"},
};
constexpr int pictureCount = sizeof(pictureTable) / sizeof(pictureTable[0]);

// The file that texture slot k (1..32) loads, in the show's load order.
constexpr int FileOfSlot(int slot) {
    if (slot == 15) return 6;
    if (slot <= 14) return slot;
    if (slot <= 17) return 15;
    if (slot <= 29) return slot - 2;
    return 4;
}

// The scenes' two-pass overlays as (mask slot, picture slot).
struct OverlaySlots {
    int maskSlot, pictureSlot;
};
constexpr OverlaySlots overlaySlots[] = {{23, 22}, {25, 24}, {27, 26}, {21, 20}};
