// The credits screen scrCredits: who made the game and its music, the libraries it runs on,
// and four links to the notices that ship with the game, over a panel in the world's dark
// colour. A script without an object, hosted like the options screen (by the main menu and by
// the pause menu), which it is reached from and leads back to.
#include <algorithm>
#include <string>
#include <vector>

#include "screens/menu.h"

namespace game {

namespace {

using namespace menu;

constexpr const char* kGameCredit = "game by#the tarvolin team";
constexpr const char* kMusicCredit = "music by#the tarvolin team";
constexpr const char* kThanks =
    "tarvolin, 2026#art and sounds by#the tarvolin team##runs on sdl2, zlib and stb#"
    "music encoded with#libvorbis and libogg";

// The notices beside the program, by row (under the game's credit, under the music's) and
// column (our own credits, then the licences of the libraries involved), and the caption of
// each one's icon.
constexpr const char* kNotices[2][2] = {{"credits.txt", "libraries.txt"},
                                        {"music.txt", "vorbis.txt"}};
constexpr const char* kCaptions[2][2] = {{"credits", "libraries"}, {"music", "vorbis"}};

constexpr double kIconWidth = 44, kCaptionTop = 24;

// The message about a link that would not open covers the right of the panel, beside the
// icons. A path is broken after a '/' into lines that fit it (every glyph is at most 6 pixels
// wide with its spacing); a name too long for a line is cut within it.
constexpr double kMessageLeft = -32, kMessageWidth = 168, kLineHeight = 10;
constexpr std::size_t kPathLine = 25;

// A file address for the browser: every byte but the unreserved ones and the separators is
// percent-encoded.
std::string fileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : path) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

std::string noticePath(int link) {
    return program_directory() + "notices/" + kNotices[link / 2][link % 2];
}

// Opens link `link` (row * 2 + column); the host remembers a link that could not be opened,
// for the panel to say so.
void openLink(CInstance* self, int link) {
    const bool opened = url_open(RValue(fileUrl(noticePath(link))));
    self->var(var::link_failed) = opened ? -1 : link;
}

std::vector<std::string> pathLines(const std::string& path) {
    std::vector<std::string> lines(1);
    std::size_t from = 0;
    while (from < path.size()) {
        const std::size_t slash = path.find('/', from);
        const std::size_t to = slash == std::string::npos ? path.size() : slash + 1;
        std::string part = path.substr(from, to - from);
        from = to;
        while (!part.empty()) {
            if (lines.back().size() + part.size() > kPathLine && !lines.back().empty()) {
                lines.emplace_back();
            }
            const std::size_t take = std::min(part.size(), kPathLine - lines.back().size());
            lines.back() += part.substr(0, take);
            part.erase(0, take);
        }
    }
    return lines;
}

// A link that could not be opened: a box over the right of the panel saying so, with the
// path of the file, which any text viewer shows.
void failureBox(CInstance* self, double vxc, double vy) {
    const int link = static_cast<int>(self->get(var::link_failed).num());
    std::vector<std::string> lines = {"could not open the file at"};
    for (std::string& line : pathLines(noticePath(link))) lines.push_back(std::move(line));
    const double alpha = self->get(var::credits_alpha).num();
    const double height = kLineHeight * static_cast<double>(lines.size()) + 10;
    const double left = vxc + kMessageLeft, top = vy + 80 - height / 2;
    draw_set_alpha(alpha);
    draw_set_colour(self->get(var::fade_col).num());
    draw_rectangle(left, top, left + kMessageWidth, top + height, false);
    draw_set_colour(runner::c_white);
    draw_rectangle(left, top, left + kMessageWidth, top + height, true);
    draw_set_halign(runner::fa_left);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        draw_text(left + 8, top + 5 + kLineHeight * static_cast<double>(i), lines[i]);
    }
}

void links(CInstance* self, CInstance* other, double vxc, double vy) {
    const bool desktop = G(var::on_mobile) == 0;
    for (int h = 0; h < 2; ++h) {
        for (int i = 0; i < 2; ++i) {
            const double x = vxc - 129 + 48 * i, y = vy + 37 + 64 * h;
            call(gml_Script_scrTouch_region, self, other, {x, y, 44, 36, i + 2 * h});
            const bool selected = desktop && self->get(var::credits_select) == i &&
                                  self->get(var::credits_selecty) == h;
            draw_sprite(sCredits_links, selected ? 2 + i : i, x, y);
        }
    }
    // Each icon's caption along its foot.
    draw_set_colour(runner::c_white);
    draw_set_halign(runner::fa_center);
    for (int h = 0; h < 2; ++h) {
        for (int i = 0; i < 2; ++i) {
            draw_text(vxc - 129 + 48 * i + kIconWidth / 2, vy + 37 + 64 * h + kCaptionTop,
                      kCaptions[h][i]);
        }
    }
}

// Two columns and two rows, each wrapping; up and down both reach the other row.
void step(CInstance* self, int select, int forward, int forwardHeld, int back, int backHeld) {
    if (moves(self, forward, forwardHeld)) self->var(select) = self->get(select) + 1;
    if (moves(self, back, backHeld)) self->var(select) = self->get(select) - 1;
    if (self->get(select) > 1) self->var(select) = 0;
    if (self->get(select) < 0) self->var(select) = 1;
}

void input(CInstance* self) {
    const RValue column = self->get(var::credits_select), row = self->get(var::credits_selecty);
    if (G(var::button2_input_press) == 1) {
        openLink(self, static_cast<int>(row.num()) * 2 + static_cast<int>(column.num()));
    }
    if (G(var::on_mobile) == 1) {
        for (int k = 0; k < 4; ++k) {
            if (flagSet(self, var::touch_button_press, k)) openLink(self, k);
        }
    }
    if (G(var::button1_input_press) == 1 ||
        flagSet(self, var::touch_button_released, kBackRegion)) {
        self->var(var::state) = "options";
    }
    step(self, var::credits_select, var::right_input_press, var::right_input_check,
         var::left_input_press, var::left_input_check);
    step(self, var::credits_selecty, var::up_input_press, var::up_input_check,
         var::down_input_press, var::down_input_check);
    // The message about a link that would not open goes once the page is left or another
    // link is chosen.
    if (!isState(self, "credits") || !(self->get(var::credits_select) == column) ||
        !(self->get(var::credits_selecty) == row)) {
        self->var(var::link_failed) = -1;
    }
}

}  // namespace

}  // namespace game

using namespace game;

GML_SCRIPT(gml_Script_scrCredits) {
    const View v = queriedView(self);
    draw_set_colour(runner::c_white);
    menu::drawTitle(v, "credits");
    if (G(var::on_mobile) == 0) menu::drawHints(self, v, menu::Hints::SelectBackVertical);
    menu::drawRule(v);

    const View cam = cameraView();
    const double vy = menu::anchorRow(), vxc = cam.l + cam.w / 2;
    self->var(var::fade_col) = menu::darkWorldColour(get(oControl, var::current_world).num());
    const double alpha = self->get(var::credits_alpha).num();
    draw_sprite_ext(sCredits_panel, 0, vxc, vy + 16, 1, 1, 0, runner::c_black, 0.4 * alpha);
    draw_sprite_ext(sCredits_panel, 0, vxc, vy + 16, 1, 1, 0, self->get(var::fade_col).num(),
                    0.5 * alpha);

    draw_set_halign(runner::fa_left);
    draw_text_ext(vxc - 128, vy + 13, string_hash_to_newline(kGameCredit), 10, 1000);
    draw_text_ext(vxc - 128, vy + 77, string_hash_to_newline(kMusicCredit), 10, 1000);
    draw_set_halign(runner::fa_right);
    draw_text_ext(vxc + 120, vy + 24, string_hash_to_newline(kThanks), 10, 1000);
    draw_sprite(sCredits_picture, 0, vxc + 29, vy + 27);

    if (menu::isState(self, "credits")) links(self, other, vxc, vy);
    if (menu::isState(self, "credits") && self->get(var::link_failed) >= 0) {
        failureBox(self, vxc, vy);
    }
    if (self->get(var::credits_alpha) == 1) input(self);
}
