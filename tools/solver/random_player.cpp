#include "tools/solver/random_player.h"

#include <random>

#include "core/prelude.h"
#include "runner/input.h"
#include "tools/solver/rest.h"

namespace solver {

namespace {

using namespace binding;

constexpr int kKeyZ = 'Z';
constexpr int kKeyR = 'R';
constexpr int kRollFrames = 12;  // one cell's roll
constexpr int kWaitLimit = 180;  // frames the holding players wait for the level to settle

bool controlIs(runner::Runtime& rt, int slot, double value) {
    const CInstance* control = rt.resolve(oControl);
    return control && !control->raw(slot).isUnset() && control->raw(slot) == value;
}

// The keys of one frame, chosen by a player.
class Player {
  public:
    explicit Player(unsigned seed) : rng_(seed) {}
    virtual ~Player() = default;
    // Sets the keys for the next frame; false once the player has given up.
    virtual bool step(runner::Runtime& rt) = 0;

  protected:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    std::mt19937 rng_;
};

// Holds one key for a random stretch, then rests for another; the magnet is pressed for one
// frame. A held direction rolls 1 to 5 cells.
class ShortPlayer final : public Player {
  public:
    using Player::Player;
    bool step(runner::Runtime& rt) override {
        if (controlIs(rt, var::player_die, 1)) return false;  // it never restarts
        runner::InputState& input = rt.input();
        if (left_ == 0) {
            input.setKey(key_, false);
            if (resting_) {
                key_ = pick(3) == 0 ? kKeyZ : (pick(2) == 0 ? runner::vk_left : runner::vk_right);
                left_ = key_ == kKeyZ ? 1 : kRollFrames * (1 + pick(5)) - 11;
                input.setKey(key_, true);
            } else {
                left_ = pick(30);
            }
            resting_ = !resting_;
        }
        if (left_ > 0) --left_;
        return true;
    }

  private:
    int key_ = runner::vk_right;
    int left_ = 0;
    bool resting_ = true;
};

// Waits for the level to settle (or a while at most), then chooses: restart, fire or roll.
class HoldingPlayer final : public Player {
  public:
    HoldingPlayer(unsigned seed, const runner::Runtime& rt, bool restarts)
        : Player(seed), rest_(rt), restarts_(restarts) {}

    bool step(runner::Runtime& rt) override {
        runner::InputState& input = rt.input();
        if (held_ > 0) {
            if (--held_ == 0) input.setKey(key_, false);
            return true;
        }
        const bool dead = controlIs(rt, var::player_die, 1);
        if (dead && !restarts_) return false;
        if (!dead && !rest_.atRest(rt) && ++waited_ < kWaitLimit) return true;
        waited_ = 0;
        if (restarts_ && (dead || pick(20) == 0)) {
            press(input, kKeyR, 1);
        } else if (pick(2) == 0) {
            press(input, kKeyZ, 1);
        } else {
            if (pick(3) == 0) right_ = !right_;
            press(input, right_ ? runner::vk_right : runner::vk_left,
                  kRollFrames * (1 + pick(6)) - 11);
        }
        return true;
    }

  private:
    void press(runner::InputState& input, int key, int frames) {
        key_ = key;
        held_ = frames;
        input.setKey(key_, true);
    }

    RestRules rest_;
    bool restarts_;
    bool right_ = true;
    int key_ = runner::vk_right;
    int held_ = 0;    // frames the key is still held
    int waited_ = 0;  // frames waited for the level to settle
};

}  // namespace

std::string_view kindName(RandomKind kind) {
    switch (kind) {
        case RandomKind::Short:
            return "short";
        case RandomKind::Hold:
            return "hold";
        case RandomKind::HoldStay:
            return "hold-stay";
    }
    return "?";
}

std::optional<RandomKind> kindNamed(std::string_view name) {
    for (RandomKind k : kRandomKinds) {
        if (kindName(k) == name) return k;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> playRandomly(HeadlessGame& game, int room, RandomKind kind,
                                          unsigned seed, int frames) {
    game.enter(room);
    runner::Runtime& rt = game.runtime();
    ShortPlayer shortPlayer(seed);
    HoldingPlayer holding(seed, rt, kind == RandomKind::Hold);
    Player& player = kind == RandomKind::Short ? static_cast<Player&>(shortPlayer) : holding;
    for (int frame = 0; frame < frames && rt.room() == room; ++frame) {
        if (!player.step(rt)) break;
        rt.frame();
        if (controlIs(rt, var::goal_reach, 1)) return static_cast<std::uint64_t>(frame);
    }
    return std::nullopt;
}

std::string randomTableRow(const RoomSource& level,
                           const std::array<int, kRandomKinds.size()>& finishes) {
    std::string row = "| " + std::to_string(level.room) + " | " + level.name + " |";
    for (int n : finishes)
        row += " " + std::to_string(n) + "/" + std::to_string(kRandomSeeds) + " |";
    return row;
}

}  // namespace solver
