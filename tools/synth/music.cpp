/*
 * Turns a text score into a Music value and then into 16-bit stereo sound. MusicParser reads the
 * source line by line, with block_ telling whether a line without a keyword is an instrument
 * setting or a pattern row. Intro and loop orders are checked against the patterns only in finish,
 * once the whole text is read. renderMusic lays each section's notes out on one row grid, renders
 * each note's voice and mixes it in with its pan and velocity. It then either fades the loop's
 * tails out over the restart margin or folds them onto its start, and applies one scale, from the
 * loudest sample with the seams counted, to both sounds.
 */
#include "tools/synth/music.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace content {

// A minute of samples over the rows in a minute, rounded: at 120 beats per minute and 4 rows per
// beat a row is kSynthRate·60/480 samples, an eighth of a second.
int Music::samplesPerRow() const {
    return static_cast<int>(std::lround(kSynthRate * 60.0 / (tempo * rowsPerBeat)));
}

namespace {

struct OrderLine {
    int line = 0;
    std::string name;
};

class MusicParser {
  public:
    // text_ only views the caller's text, which must outlive the parser because lastLine splits it
    // again.
    MusicParser(std::string_view text, const std::string& file) : ctx_(file), text_(text) {}

    Music parse() {
        for (const SourceLine& line : splitSource(text_)) parseLine(line);
        // finish runs after every line, so piece-wide checks and pattern names in the orders see
        // all definitions, wherever in the text they stand.
        finish();
        return std::move(music_);
    }

  private:
    enum class Block { None, Instrument, Pattern };

    // Keywords are tested before the block: a line such as 'tempo' inside an instrument block is
    // taken as the keyword and the block goes on after it, and a setting or row whose first word
    // is a keyword never reaches the block.
    void parseLine(const SourceLine& line) {
        const std::string& key = line.words[0];
        if (key == "tempo") {
            ctx_.expectArgs(line, 1, 1);
            music_.tempo = ctx_.number(line, 1, 20, 400);
        } else if (key == "rows_per_beat") {
            ctx_.expectArgs(line, 1, 1);
            const double rows = ctx_.number(line, 1, 1, 16);
            // The range check alone would let 2.5 through, so whole numbers are checked here.
            if (rows != std::floor(rows)) ctx_.fail(line, "rows per beat are a whole number");
            music_.rowsPerBeat = static_cast<int>(rows);
        } else if (key == "handover" || key == "restart") {
            // Both share one range of 0.001 to 2 seconds, so a given value is never 0 and 0 keeps
            // meaning 'not given'.
            ctx_.expectArgs(line, 1, 1);
            (key == "handover" ? music_.handover : music_.restart) = ctx_.number(line, 1, 0.001, 2);
        } else if (key == "peak") {
            ctx_.expectArgs(line, 1, 1);
            music_.peakDb = ctx_.number(line, 1, -60, 0);
        } else if (key == "instrument") {
            startInstrument(line);
        } else if (key == "channels") {
            parseChannels(line);
        } else if (key == "pattern") {
            startPattern(line);
        } else if (key == "intro" || key == "loop") {
            // Several order lines append to one another, and their names are checked only in
            // finish, so they may name patterns defined further down.
            ctx_.expectArgs(line, 1, 256);
            for (std::size_t i = 1; i < line.words.size(); ++i) {
                (key == "intro" ? intro_ : loop_).push_back({line.number, line.words[i]});
            }
            // An order line ends any instrument or pattern block; the lines after it must be
            // keywords again.
            block_ = Block::None;
        } else if (block_ == Block::Instrument) {
            // Settings go to the entry in instruments_ for the instrument last started.
            if (!applyVoiceSetting(ctx_, line, instruments_[instrument_])) {
                ctx_.fail(line, "unknown setting '" + key + "'");
            }
        } else if (block_ == Block::Pattern) {
            parseRow(line);
        } else {
            ctx_.fail(line, "unknown keyword '" + key + "'");
        }
    }

    void startInstrument(const SourceLine& line) {
        ctx_.expectArgs(line, 1, 1);
        instrument_ = line.words[1];
        if (instruments_.count(instrument_)) {
            ctx_.fail(line, "instrument '" + instrument_ + "' is defined twice");
        }
        // A default VoiceSpec that the following setting lines fill in.
        instruments_[instrument_] = VoiceSpec{};
        block_ = Block::Instrument;
    }

    void parseChannels(const SourceLine& line) {
        ctx_.expectArgs(line, 1, 32);
        if (!music_.channels.empty()) ctx_.fail(line, "'channels' is given twice");
        for (std::size_t i = 1; i < line.words.size(); ++i) {
            const auto it = instruments_.find(line.words[i]);
            if (it == instruments_.end()) {
                ctx_.fail(line, "no instrument '" + line.words[i] + "' defined above");
            }
            // Each channel takes a copy of the instrument as it stands now, so its settings must
            // come before 'channels', and one instrument may back several channels.
            music_.channels.push_back(it->second);
        }
        block_ = Block::None;
    }

    void startPattern(const SourceLine& line) {
        ctx_.expectArgs(line, 1, 1);
        // The channel count must be known before any row, since parseRow checks each row's width
        // against it.
        if (music_.channels.empty()) ctx_.fail(line, "'channels' must come before the patterns");
        pattern_ = line.words[1];
        if (music_.patterns.count(pattern_)) {
            ctx_.fail(line, "pattern '" + pattern_ + "' is defined twice");
        }
        // operator[] creates the empty pattern; its line is kept so finish can point at a pattern
        // with no rows.
        music_.patterns[pattern_].line = line.number;
        block_ = Block::Pattern;
    }

    void parseRow(const SourceLine& line) {
        // The row's first word is its first cell, so the word count is the cell count: with 3
        // channels 'C4 . -' is a row and 'C4 .' fails.
        if (line.words.size() != music_.channels.size()) {
            ctx_.fail(line, "a row needs " + std::to_string(music_.channels.size()) +
                                " cells, one per channel, not " +
                                std::to_string(line.words.size()));
        }
        std::vector<Cell> row;
        for (const std::string& word : line.words) row.push_back(parseCell(line, word));
        music_.patterns[pattern_].rows.push_back(std::move(row));
    }

    // "." holds, "-" releases, "C4" or "C4:0.7" (with a velocity) plays a note.
    Cell parseCell(const SourceLine& line, const std::string& word) const {
        // A default Cell is a Hold with velocity 1.
        Cell cell;
        if (word == ".") return cell;
        if (word == "-") {
            cell.kind = Cell::Kind::Off;
            return cell;
        }
        cell.kind = Cell::Kind::On;
        // Without a colon, substr(0, npos) takes the whole word as the note name.
        const std::size_t colon = word.find(':');
        if (!parseNoteName(std::string_view(word).substr(0, colon), cell.hz)) {
            ctx_.fail(line, "'" + word + "' is no cell (a note such as C4 or C4:0.7, '.' or '-')");
        }
        if (colon != std::string::npos) {
            // A two-word line is built so that ctx_.number reads the text after the colon as its
            // word 1 and reports faults on the row's line; 'C4:0.7' gives velocity 0.7, allowed
            // from 0 to 2.
            SourceLine velocity{line.number, {word, word.substr(colon + 1)}};
            cell.velocity = ctx_.number(velocity, 1, 0, 2);
        }
        return cell;
    }

    // A pattern may appear any number of times in an order.
    void resolveOrder(const std::vector<OrderLine>& order, std::vector<std::string>& names) {
        for (const OrderLine& entry : order) {
            if (!music_.patterns.count(entry.name)) {
                ctx_.fail(entry.line, "no pattern '" + entry.name + "'");
            }
            names.push_back(entry.name);
        }
    }

    void finish() {
        // Faults about the whole piece are reported at its last line.
        const int last = lastLine();
        // tempo defaults to 0, so a piece without 'tempo' fails here, while rowsPerBeat keeps 4.
        if (music_.tempo <= 0) ctx_.fail(last, "the piece needs a 'tempo'");
        if (music_.channels.empty()) ctx_.fail(last, "the piece needs 'channels'");
        for (const auto& [name, pattern] : music_.patterns) {
            if (pattern.rows.empty()) ctx_.fail(pattern.line, "pattern '" + name + "' has no rows");
        }
        if (loop_.empty()) ctx_.fail(last, "the piece needs a 'loop' order");
        // A given handover is at least 0.001, so this catches an intro with no 'handover' line.
        if (!intro_.empty() && music_.handover <= 0) {
            ctx_.fail(intro_.front().line, "an intro needs a 'handover' time");
        }
        resolveOrder(intro_, music_.intro);
        resolveOrder(loop_, music_.loop);
    }

    int lastLine() const {
        const auto lines = splitSource(text_);
        return lines.empty() ? 1 : lines.back().number;
    }

    SourceContext ctx_;
    std::string_view text_;
    Music music_;
    std::map<std::string, VoiceSpec> instruments_;
    std::vector<OrderLine> intro_, loop_;
    Block block_ = Block::None;
    std::string instrument_, pattern_;
};

// A note sounds over rows startRow up to but not including endRow, counted across the section's
// patterns.
struct Note {
    std::size_t channel = 0;
    std::size_t startRow = 0, endRow = 0;
    double hz = 0, velocity = 1;
};

// The notes of a section: a note lasts until the next note or release in its channel, or until
// the section ends.
std::vector<Note> sequence(const Music& music, const std::vector<std::string>& order,
                           std::size_t& rowCount) {
    std::vector<Note> notes;
    // One open note per channel: a Hold cell leaves it sounding, an Off or On cell closes it at
    // this row, and an On cell then opens the next. Rows run on across patterns, so a note may
    // last from one pattern into the next; for cells C4 . . - in one channel the note spans rows 0
    // to 3.
    std::vector<std::optional<Note>> open(music.channels.size());
    auto close = [&](std::size_t c, std::size_t row) {
        if (open[c]) {
            open[c]->endRow = row;
            notes.push_back(*open[c]);
            open[c].reset();
        }
    };
    std::size_t row = 0;
    for (const std::string& name : order) {
        for (const std::vector<Cell>& cells : music.patterns.at(name).rows) {
            // Every row has one cell per channel, as parseRow requires, so c is always a valid
            // index into open.
            for (std::size_t c = 0; c < cells.size(); ++c) {
                if (cells[c].kind == Cell::Kind::Hold) continue;
                close(c, row);
                if (cells[c].kind == Cell::Kind::On) {
                    open[c] = Note{c, row, row, cells[c].hz, cells[c].velocity};
                }
            }
            ++row;
        }
    }
    // Notes still sounding close at the section's end; notes are listed in the order they close,
    // not the order they start.
    for (std::size_t c = 0; c < open.size(); ++c) close(c, row);
    rowCount = row;
    return notes;
}

// Renders a section to interleaved stereo, long enough for every release tail.
std::vector<float> renderSection(const Music& music, const std::vector<std::string>& order,
                                 std::uint32_t seedBase, std::size_t& musicalFrames) {
    std::size_t rows = 0;
    const std::vector<Note> notes = sequence(music, order, rows);
    // spr is rounded once per row, so the musical length is exactly rows times spr rather than
    // tempo-exact.
    const std::size_t spr = static_cast<std::size_t>(music.samplesPerRow());
    musicalFrames = rows * spr;
    std::vector<float> out;
    // Each note takes the next seed of a fixed sequence, seedBase plus multiples of 0x9E3779B9, in
    // the order sequence lists the notes, so the same score renders the same samples every time.
    std::uint32_t seed = seedBase;
    for (const Note& note : notes) {
        const VoiceSpec& inst = music.channels[note.channel];
        // The note's length in seconds: 3 rows of spr samples each give 3·spr/kSynthRate.
        const double gate = static_cast<double>((note.endRow - note.startRow) * spr) / kSynthRate;
        const std::vector<float> voice =
            renderVoice(inst, voicePitch(inst, note.hz), gate, seed += 0x9E3779B9u);
        // Constant-power pan: the centre is 3 dB down on each side.
        const double angle = (inst.pan + 1) * std::numbers::pi / 4;
        // Pan −1 gives angle 0, all left; pan +1 gives π/2, all right.
        const auto left = static_cast<float>(std::cos(angle) * note.velocity);
        const auto right = static_cast<float>(std::sin(angle) * note.velocity);
        const std::size_t start = note.startRow * spr;
        // The buffer grows to the voice's whole length, release included, so tails run past the
        // section's musical end.
        out.resize(std::max(out.size(), 2 * (start + voice.size())));
        for (std::size_t k = 0; k < voice.size(); ++k) {
            out[2 * (start + k)] += voice[k] * left;
            out[2 * (start + k) + 1] += voice[k] * right;
        }
    }
    // A section whose last rows are silent still gets its full musical length.
    out.resize(std::max(out.size(), 2 * musicalFrames));
    return out;
}

// Cuts a section to its music plus `tailFrames`, fading the tails out over that stretch so that
// the sound ends in silence.
std::vector<float> cutWithTail(std::vector<float> section, std::size_t frames,
                               std::size_t tailFrames) {
    // Resizing cuts longer tails off and pads with silence a section whose tails end sooner.
    section.resize(2 * (frames + tailFrames));
    for (std::size_t i = 0; i < tailFrames; ++i) {
        // A raised-cosine fade from 1 toward 0: with tailFrames 4 the factors are 1, 0.854, 0.5
        // and 0.146; tailFrames 0 leaves the cut unfaded.
        const double x = static_cast<double>(i) / tailFrames;
        const auto fade = static_cast<float>(0.5 * (1 + std::cos(std::numbers::pi * x)));
        section[2 * (frames + i)] *= fade;
        section[2 * (frames + i) + 1] *= fade;
    }
    return section;
}

// Folds everything after the loop's end back onto its start, as a looping voice plays it.
std::vector<float> wrapTails(const std::vector<float>& section, std::size_t frames) {
    std::vector<float> loop(2 * frames);
    // Sample i lands at i modulo the loop's length, so frame frames+k adds onto frame k, and each
    // channel keeps its side because the length is even.
    for (std::size_t i = 0; i < section.size(); ++i) loop[i % loop.size()] += section[i];
    return loop;
}

// The peak of `head` played from its start over the last `overlapFrames` of `tail`.
float seamPeak(const std::vector<float>& tail, const std::vector<float>& head,
               std::size_t overlapFrames) {
    float peak = 0;
    // tail must hold at least overlapFrames frames; after cutWithTail with the same margin these
    // are its faded tails, which sound together with the head's first frames.
    const std::size_t from = tail.size() - 2 * overlapFrames;
    for (std::size_t i = 0; i < 2 * overlapFrames && i < head.size(); ++i) {
        peak = std::max(peak, std::abs(tail[from + i] + head[i]));
    }
    return peak;
}

// Overlaps are whole samples, never more than the margin, so that a restart at the margin
// (position >= length - margin) is never a frame late.
std::size_t marginFrames(double seconds) {
    return static_cast<std::size_t>(std::floor(seconds * kSynthRate));
}

}  // namespace

Music parseMusic(std::string_view text, const std::string& file) {
    return MusicParser(text, file).parse();
}

RenderedMusic renderMusic(const Music& music) {
    RenderedMusic result;
    std::vector<float> loop =
        renderSection(music, music.loop, 0x2545F491u, result.loopPeriodFrames);
    const std::size_t restartFrames = marginFrames(music.restart);
    // With no whole frame of restart margin, the loop's tails are folded onto its start instead of
    // being played on.
    result.loopWrapped = restartFrames == 0;
    loop = restartFrames > 0 ? cutWithTail(std::move(loop), result.loopPeriodFrames, restartFrames)
                             : wrapTails(loop, result.loopPeriodFrames);
    float peak = peakOf(loop);
    // With a restart, the next pass of the loop begins under the last restartFrames of this one,
    // so that sum counts toward the loudest moment.
    if (restartFrames > 0) peak = std::max(peak, seamPeak(loop, loop, restartFrames));

    std::vector<float> intro;
    if (!music.intro.empty()) {
        intro = renderSection(music, music.intro, 0x68E31DA4u, result.introFrames);
        const std::size_t handoverFrames = marginFrames(music.handover);
        intro = cutWithTail(std::move(intro), result.introFrames, handoverFrames);
        // The loop starts under the intro's faded tails, so that seam is measured too.
        peak = std::max({peak, peakOf(intro), seamPeak(intro, loop, handoverFrames)});
    }

    // With peakDb −1 and a mixed peak of 2.0 the scale is about 0.891/2 ≈ 0.446; an all-silent mix
    // keeps scale 1, so nothing is divided by zero.
    const double scale = peak > 0 ? dbToLinear(music.peakDb) / peak : 1.0;
    result.loop = toPcm(loop, 2, scale);
    if (!music.intro.empty()) result.intro = toPcm(intro, 2, scale);
    return result;
}

}  // namespace content
