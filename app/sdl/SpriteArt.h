// Every picture of the game, painted in code at start-up and packed into a few atlas pages.
// This part needs no display: the pages are plain RGBA pixels, uploaded by SpriteAtlas.
//
// Sprite names (what a SpriteRenderer's or an Image's `sprite` may say):
//   ""  "white"  "dim"          plain rect in the widget's colour
//   "unknown"                   neutral rounded box; the start refuses a name not listed here
//   "machine_<n>"               machine of level n = 1..51: it grows with the level, its colour
//                               family changes every five levels (a tier), each level of a tier
//                               has an outline of its own, and a plate on its body shows n
//   "machine_off_<n>"           the same machine as a dark silhouette (not reached yet)
//   "truck_<n>"                 the empty truck of machine n, facing right
//   "truck_<n>_full"            the same truck carrying its load of ore (also "truck_loaded_<n>")
//   "truck_off_<n>"             the truck as a dark silhouette
//   "present_normal"            red gift box with a yellow ribbon
//   "present_golden"            shining golden gift box
//   "present_gift"              blue gift box with a pink ribbon (the timed gift)
//   "present_ad"                purple gift box with a play sign (opened by watching a video)
//   "extra_gift"                a balloon carrying a small gift (the wandering extra gift)
//   "parking_slot"              a painted parking bay    "slot_highlight"  its glowing frame
//   "road"                      asphalt running left to right with kerbs and a dashed line
//   "road_corner"               a quarter turn of the same road (from left to down)
//   "background"                the packed-earth ground of the play area
//   "trash"                     the bin machines are dragged onto
//   "hud_pill" "bar_frame" "bar_fill" "dialog" "panel_locked" "panel_unlocked"   nine-sliced
//   "button_buy" "button_gold" "button_gem" "button_ad" "button_locked"
//   "button_green" "button_blue" "button_red"            raised buttons, nine-sliced
//   "button_close"              round red button with a cross
//   "tab_on" "tab_off"          tab buttons, nine-sliced
//   "toggle_on" "toggle_off"    switches
//   "level_badge"               round badge behind the player level
//   "icon_gold" "icon_gem" "icon_speed" "icon_discount" "icon_earnings" "icon_present"
//   "icon_shop" "icon_settings" "icon_trophy" "icon_wheel" "icon_clock" "icon_quest"
//   "icon_video" "icon_star" "icon_lock" "icon_check"
//   "icon_gauge"                a speedometer (the standing speed bonus)
//   "icon_golden_present"       a small golden gift box (golden presents waiting for a slot)
//   "spin_wheel_<n>"            the prize wheel of n = 4..12 equal sectors, the first at the top
//   "spin_pointer"              the wheel's pointer
//   "discount_10" "discount_25" "discount_45" "discount_70"   price-cut badges
//   "glow" "particle_star" "particle_coin" (= "particle_gold") "particle_exp" "particle_dust"
//   "particle" (= "particle_star") "machine_dust" "exp_orb" "lightning"   effects
//   "headlight"                 the soft beam ahead of a truck
//   "alert"                     the alert banner (the dialog panel)
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/sdl/Bitmap.h"

namespace frontend {

struct ArtSprite {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;  // pixels on the page
    // Nine-slice inset in pixels: the corners keep their size when the sprite is stretched.
    int border = 0;
    // Pictures (machines, trucks, icons) keep their proportions inside the rect they are given;
    // panels, bars and plain rects stretch.
    bool keepAspect = false;
};

// A name drawn as another sprite multiplied by a colour (the silhouettes).
struct ArtAlias {
    std::string of;
    Rgba tint;
};

// The build's art file, open for reading (closed with the last page that reads from it).
struct ArtFile {
    int fd = -1;
    ~ArtFile();
};

struct ArtPage {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // straight alpha, w * 4 bytes a row
    // Read from the build's file: the pixels stay in the mapped file (kept open by file), rgba is empty.
    const uint8_t* mapped = nullptr;
    std::shared_ptr<const void> file;
    // The same file open for reading, and where the page's pixels start in it.
    std::shared_ptr<const ArtFile> source;
    uint64_t offset = 0;
    const uint8_t* pixels() const { return mapped ? mapped : rgba.empty() ? nullptr : rgba.data(); }
    size_t bytes() const { return static_cast<size_t>(w) * h * 4; }
};

// Draws one line of text in white into a fresh bitmap (false when no font is there).
using TextPainter = std::function<bool(const std::string& text, int pixelSize, Bitmap& out)>;

class SpriteArt {
public:
    static constexpr int kMachineLevels = 51;
    static constexpr int kPageSize = 2048;

    // Paints everything, spread over the machine's cores; text goes through the painter (the
    // level plates and badges go without text when it is empty).
    explicit SpriteArt(const TextPainter& text = {});
    // With the game's font (DejaVu Sans Bold): the art the build painted beside the window module
    // (BakedFile) when it was painted for this very module and font, else painted now.
    static SpriteArt WithGameFont();
    // Painted now with the game's font, whatever the build left.
    static SpriteArt PaintWithGameFont();
    // The build's copy of the art: rigmerge_art.bin beside the module (or program) holding this code.
    static std::string BakedFile();
    // Writes the art to file for the module file it was painted for (the font is the game's);
    // false with the reason when it cannot.
    bool SaveBaked(const std::string& file, const std::string& module, std::string* error) const;
    // The art in file, when it was painted for this module file and the game's font as they are now.
    static std::optional<SpriteArt> LoadBaked(const std::string& file, const std::string& module);

    const ArtSprite* Find(const std::string& name) const;
    // Every name the art answers to (pictures, their second names and the ground), known without
    // painting anything: the start checks each sprite the scene can ask for against it.
    static const std::unordered_set<std::string>& Names();
    static bool Has(const std::string& name) { return Names().count(name) != 0; }
    const std::vector<ArtPage>& pages() const { return pages_; }
    const std::unordered_map<std::string, ArtSprite>& sprites() const { return sprites_; }
    const std::unordered_map<std::string, ArtAlias>& aliases() const { return aliases_; }
    // The play-area ground, a quarter of the canvas size, stretched over it.
    const Bitmap& backdrop() const { return backdrop_; }

    // Lets go of the ground's pixels once they are on their textures.
    void ReleaseBackdrop() { backdrop_ = Bitmap(1, 1); }
    // Lets go of a page's pixels once they are on a texture.
    void ReleasePage(size_t i);
    // Lets go of rows first to last of a page read from the build's file once they are no longer
    // needed (the rest stays); safe beside work on the page's other rows. Painted pages keep theirs.
    void ReleaseRows(size_t i, int first, int last) const;
    // Columns firstCol to lastCol of rows firstRow to lastRow of a page into out (pitch bytes a row).
    // A page of the build's file is read from the file, which brings none of it into this process's
    // memory: a read through the mapping maps the system's whole cached block of the file around it
    // (up to megabytes), if only for a moment. False when the file cannot be read.
    bool ReadRows(size_t i, int firstRow, int lastRow, int firstCol, int lastCol, uint8_t* out, size_t pitch) const;
    // Pixels of one sprite, row by row (tests and tools).
    std::vector<uint8_t> Pixels(const ArtSprite& s) const;

private:
    struct Empty {};
    explicit SpriteArt(Empty) {}  // filled by LoadBaked
    ArtSprite Place(const std::string& name, int w, int h, int border, bool keepAspect);
    void Write(const ArtSprite& where, const uint8_t* rgba);  // safe in parallel for different sprites

    std::vector<ArtPage> pages_;
    std::unordered_map<std::string, ArtSprite> sprites_;
    std::unordered_map<std::string, ArtAlias> aliases_;
    Bitmap backdrop_{270, 480};
    // Shelf packer state for the last page.
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
};

// Pictures by kind (ArtMachines.cpp, ArtInterface.cpp).
void PaintMachine(Bitmap& b, int level);
void PaintTruck(Bitmap& b, int level, bool loaded);
void PaintBackdrop(Bitmap& b);
// The number plate on a machine's body, with the level drawn by the painter.
void PaintMachinePlate(Bitmap& b, int level, const Bitmap* number);
Rgba TierColor(int tier);

struct NamedArt {
    std::string name;
    Bitmap bitmap;
    int border = 0;
    bool keepAspect = false;
};
// Panels, buttons, bars, icons, presents, the parking slot and the road. Pieces that carry text
// use the painter (so this runs on the thread that owns the font).
std::vector<NamedArt> PaintInterfaceArt(const TextPainter& text);
// The pieces without text, safe to paint on any thread: one job per picture.
struct ArtJob {
    std::string name;
    int w = 0, h = 0;
    int border = 0;
    bool keepAspect = false;
    std::function<void(Bitmap&)> paint;
};
std::vector<ArtJob> InterfaceArtJobs();

}  // namespace frontend
