/*
 * Packs a recorded run into one line of text and unpacks it again. toText writes the fields
 * through Writer, with the inputs as runs of equal steps, adds a checksum and encodes the bytes as
 * base64url behind a prefix. fromText goes the other way: length, prefix, characters and checksum
 * are tested before Reader takes the fields apart. The two methods must keep the same field order
 * and run forms, since the bytes carry no field names. A Reader fault is an exception, which
 * fromText turns into its error text.
 */
#include "race/Ghost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>
#include <stdexcept>

#include "platform/core/BitCast.h"

namespace dirtline {

namespace {

// A text must begin with this exact mark, so one written under a different mark is refused before
// its bytes are decoded.
constexpr std::string_view prefix = "DLG1.";
// Free to serve as a marker because a key run cannot produce it: the key codes stop at 2, so the
// largest such byte is 0xD7.
constexpr std::uint8_t longRun = 0xFF;

// Full left, none or full right (and brake, none, full gas) as 0, 1, 2: what keys and touch
// buttons give; −1 for a value between.
int keyCode(std::int8_t v) { return v == -Ghost::inputScale ? 0 : v == 0 ? 1 : v == Ghost::inputScale ? 2 : -1; }

// A character's position is its six-bit value. The terminating zero is needed as well, since the
// decoder searches the array with strchr.
constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// 32-bit FNV-1a over the first size bytes. The separate size lets the reader leave out the four
// checksum bytes at the end of the same buffer.
std::uint32_t fnv32(const std::vector<std::uint8_t>& bytes, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
    return h;
}

class Writer {
public:
    std::vector<std::uint8_t> bytes;
    void byte(std::uint8_t b) { bytes.push_back(b); }
    // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. Values below 128 take one byte.
    void varint(std::uint32_t v) {
        while (v >= 0x80) {
            byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        byte(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small changes either way stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. A change from -64 to 63 fits one byte.
    void zigzag(int v) { varint(static_cast<std::uint32_t>((v << 1) ^ (v >> 31))); }
    // Lowest byte first, made by shifting, so the text is the same whatever the machine's byte
    // order.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void u64(std::uint64_t v) {
        u32(static_cast<std::uint32_t>(v));
        u32(static_cast<std::uint32_t>(v >> 32));
    }
    // Stores the exact bits, so tuning values and lap times come back without rounding.
    void f32(float v) { u32(bitCast<std::uint32_t>(v)); }
    void text(const std::string& s) {
        varint(static_cast<std::uint32_t>(s.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
};

// Every read is bounded; a fault throws with the offset and what was expected there.
class Reader {
public:
    // Keeps a reference to the bytes, which must outlive the reader. The end is passed in so that
    // the checksum is not read as a field.
    Reader(const std::vector<std::uint8_t>& bytes, std::size_t end) : _bytes(bytes), _end(end) {}
    bool atEnd() const { return _at == _end; }
    std::uint8_t byte(const char* what) {
        if (_at >= _end) fail(what, "the ghost ends early");
        return _bytes[_at++];
    }
    std::uint32_t varint(const char* what) {
        std::uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const std::uint8_t b = byte(what);
            // The fifth byte has room for the last four bits of 32. A larger one would lose bits
            // or continue the number, so it is refused.
            if (shift == 28 && b > 0x0F) fail(what, "a number too large");
            v |= static_cast<std::uint32_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) return v;
        }
        fail(what, "a number too large");
    }
    std::uint32_t bounded(const char* what, std::uint32_t most) {
        const std::size_t at = _at;
        const std::uint32_t v = varint(what);
        if (v > most) {
            // Steps back so that the fault names the byte where the number begins, not the one
            // after it.
            _at = at;
            fail(what, ("at most " + std::to_string(most) + ", not " + std::to_string(v)).c_str());
        }
        return v;
    }
    int zigzag(const char* what) {
        const std::uint32_t v = varint(what);
        // Undoes the sign folding: 5 gives 2 ^ -1, which is -3.
        return static_cast<int>(v >> 1) ^ -static_cast<int>(v & 1);
    }
    std::uint32_t u32(const char* what) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte(what)) << (8 * i);
        return v;
    }
    std::uint64_t u64(const char* what) {
        const std::uint64_t low = u32(what);
        return low | static_cast<std::uint64_t>(u32(what)) << 32;
    }
    std::int32_t i32(const char* what) { return static_cast<std::int32_t>(u32(what)); }
    float f32(const char* what) {
        const float v = bitCast<float>(u32(what));
        // Refusing NaN here matters to the callers: the later test for a lap time at or below zero
        // would let it through.
        if (!std::isfinite(v)) fail(what, "a finite number");
        return v;
    }
    std::string text(const char* what) {
        const std::uint32_t n = bounded(what, Ghost::maxName);
        // The position does not pass the end, so this subtraction cannot wrap, and the test keeps
        // the copy below inside the buffer.
        if (_end - _at < n) fail(what, "the ghost ends early");
        std::string s(_bytes.begin() + static_cast<std::ptrdiff_t>(_at), _bytes.begin() + static_cast<std::ptrdiff_t>(_at + n));
        _at += n;
        // Compared as unsigned, so the bytes of a UTF-8 name, 0x80 and above, are not taken for
        // negative and refused.
        if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            fail(what, "text without control characters");
        return s;
    }
    [[noreturn]] void fail(const char* what, const char* expected) const {
        throw std::invalid_argument(std::string(what) + " at byte " + std::to_string(_at) + ": " + expected);
    }

private:
    const std::vector<std::uint8_t>& _bytes;
    std::size_t _end;
    std::size_t _at = 0;
};

// Stores the count, then the gap from each step to the next: 10, 25, 100 become 3, 10, 15, 75. The
// steps must rise strictly; a falling one would wrap to a huge gap, and readSteps refuses a
// repeated one.
void writeSteps(Writer& w, const std::vector<int>& steps) {
    w.varint(static_cast<std::uint32_t>(steps.size()));
    int last = 0;
    for (int s : steps) {
        w.varint(static_cast<std::uint32_t>(s - last));
        last = s;
    }
}

std::vector<int> readSteps(Reader& r, const char* what, int stepCount) {
    const std::uint32_t n = r.bounded(what, static_cast<std::uint32_t>(stepCount));
    std::vector<int> steps;
    int at = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // The position was below stepCount and the gap is at most stepCount, so the sum stays
        // under twice that before it is tested.
        at += static_cast<int>(r.bounded(what, static_cast<std::uint32_t>(stepCount)));
        // Gaps are unsigned, so the list cannot go backwards and a gap of zero is the one way to
        // break the order. The first step is exempt, as it may be step 0.
        if (at >= stepCount || (i > 0 && at == steps.back())) r.fail(what, "steps in order, inside the run");
        steps.push_back(at);
    }
    return steps;
}

std::string base64url(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t n = static_cast<std::uint32_t>(bytes[i]) << 16 |
                                (i + 1 < bytes.size() ? static_cast<std::uint32_t>(bytes[i + 1]) << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        // Without padding, one leftover byte gives two characters and two give three. The single
        // byte 0xFF becomes "_w".
        const std::size_t chars = std::min<std::size_t>(4, (bytes.size() - i) + 1);
        for (std::size_t c = 0; c < chars; ++c) out += alphabet[(n >> (18 - 6 * c)) & 63];
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> fromBase64url(std::string_view text, std::string& error) {
    std::vector<std::uint8_t> out;
    std::uint32_t n = 0;
    int bits = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // strchr also finds the terminating zero, so a zero character in the text has to be
        // refused separately.
        const char* at = std::strchr(alphabet, text[i]);
        if (!at || text[i] == '\0') {
            // The position is counted from 1 and includes the prefix, to match the trimmed text.
            error = "character " + std::to_string(prefix.size() + i + 1) + " is not part of a ghost";
            return std::nullopt;
        }
        // Old bits drop off the top of the unsigned number; just the lowest ones, as many as the
        // counter says, still matter. For "_w" that is 63, then 63 * 64 + 48 = 4080 with 12 bits:
        // the byte 255 goes out and four zero bits remain.
        n = n << 6 | static_cast<std::uint32_t>(at - alphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(n >> bits));
        }
    }
    // The bits left over must be zero, so that each ghost has one text and a changed last
    // character is never read as the same ghost.
    if (bits >= 6 || (n & ((1u << bits) - 1)) != 0) {
        error = "the text has a character too many or too few, or a wrong last one";
        return std::nullopt;
    }
    return out;
}

}  // namespace

float Ghost::totalSeconds() const { return std::accumulate(laps.begin(), laps.end(), 0.0f); }

// Rounds to the nearest step of 1 / inputScale. NaN and infinity become 0, and 1.5 gives the same
// as 1.0.
std::int8_t Ghost::quantise(float value) {
    if (!std::isfinite(value)) return 0;
    return static_cast<std::int8_t>(std::clamp(std::lround(value * inputScale), -long{inputScale}, long{inputScale}));
}

// Throws length_error when a count or name exceeds the limits that fromText also applies, or when
// there is no lap, instead of giving a text that could not be read back.
std::string Ghost::toText() const {
    if (inputs.size() > static_cast<std::size_t>(maxSteps) || laps.empty() || laps.size() > static_cast<std::size_t>(maxLaps) ||
        version.size() > maxName || track.size() > maxName || driver.size() > maxName)
        throw std::length_error("Ghost: a run of " + std::to_string(inputs.size()) + " steps and " +
                                std::to_string(laps.size()) + " laps cannot be kept");
    Writer w;
    w.text(version);
    w.text(track);
    w.u64(trackDigest);
    w.text(driver);
    w.u32(static_cast<std::uint32_t>(tuning.engine));
    w.f32(tuning.grip);
    w.u32(static_cast<std::uint32_t>(tuning.handling));
    w.f32(tuning.offRoad);
    w.u32(static_cast<std::uint32_t>(tuning.suspension));
    w.varint(static_cast<std::uint32_t>(laps.size()));
    for (float lap : laps) w.f32(lap);
    // Stands before the boosts and respawns because the reader needs the step count to bound both
    // lists.
    w.varint(static_cast<std::uint32_t>(inputs.size()));
    writeSteps(w, boosts);
    writeSteps(w, respawns);
    // Changes are measured from the previous run, and the first one from a default Input. The
    // reader starts from the same value.
    Input last;
    for (std::size_t i = 0; i < inputs.size();) {
        std::size_t run = 1;
        while (i + run < inputs.size() && inputs[i + run] == inputs[i]) ++run;
        const int steer = inputs[i].steering - last.steering;
        const int keySteer = keyCode(inputs[i].steering), keyPedal = keyCode(inputs[i].pedal);
        if (run <= 4 && inputs[i].pedal == last.pedal && steer >= -16 && steer <= 15) {
            // Short form, top bit clear: two bits for the length less 1 and five for the steering
            // change plus 16, with the pedal unchanged. Three steps at a change of +5 give 2 * 32
            // + 21 = 85.
            w.byte(static_cast<std::uint8_t>((run - 1) << 5 | static_cast<std::size_t>(steer + 16)));
        } else if (keySteer >= 0 && keyPedal >= 0) {
            const std::size_t count = std::min<std::size_t>(run - 1, 7);
            // Key form: absolute positions, so the previous input does not matter. The low three
            // bits hold the length less 1, and 7 means that a further number follows. Full right
            // with full gas for 20 steps is 0xD7, then 12.
            w.byte(static_cast<std::uint8_t>(0x80 | keySteer << 5 | keyPedal << 3 | static_cast<int>(count)));
            if (count == 7) w.varint(static_cast<std::uint32_t>(run - 8));
        } else {
            // The form for everything else, such as an analogue pedal change or a steering change
            // too wide for five bits.
            w.byte(longRun);
            w.varint(static_cast<std::uint32_t>(run));
            w.zigzag(steer);
            w.zigzag(inputs[i].pedal - last.pedal);
        }
        last = inputs[i];
        i += run;
    }
    // The sum is worked out before its own four bytes are appended, so it covers exactly what
    // stands before them.
    w.u32(fnv32(w.bytes, w.bytes.size()));
    return std::string(prefix) + base64url(w.bytes);
}

std::optional<Ghost> Ghost::fromText(std::string_view text, std::string& error) {
    // Pasted text often carries a line end or blanks around it.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    // Tested after trimming and before decoding, so blanks do not count and an overlong paste
    // costs no decoding.
    if (text.size() > maxTextLength) {
        error = "the ghost is " + std::to_string(text.size()) + " characters long, more than the " +
                std::to_string(maxTextLength) + " a ghost can take";
        return std::nullopt;
    }
    if (!text.starts_with(prefix)) {
        error = "this is not a Dirtline ghost (it does not begin with \"" + std::string(prefix) + "\")";
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes = fromBase64url(text.substr(prefix.size()), error);
    if (!bytes) return std::nullopt;
    // With fewer than four bytes the subtraction below would wrap to a huge end.
    if (bytes->size() < 4) {
        error = "the ghost is cut short";
        return std::nullopt;
    }
    const std::size_t end = bytes->size() - 4;
    std::uint32_t sum = 0;
    for (int i = 0; i < 4; ++i) sum |= static_cast<std::uint32_t>((*bytes)[end + static_cast<std::size_t>(i)]) << (8 * i);
    // Comes before the fields are read, so a mistyped or shortened text is reported as damaged and
    // not as some odd field.
    if (sum != fnv32(*bytes, end)) {
        error = "the ghost is damaged or cut short (its checksum does not match)";
        return std::nullopt;
    }
    try {
        Reader r(*bytes, end);
        Ghost g;
        g.version = r.text("the game version");
        g.track = r.text("the track");
        g.trackDigest = r.u64("the track digest");
        g.driver = r.text("the driver");
        g.tuning.engine = r.i32("the engine");
        g.tuning.grip = r.f32("the grip");
        g.tuning.handling = r.i32("the handling");
        g.tuning.offRoad = r.f32("the off-road factor");
        g.tuning.suspension = r.i32("the suspension");
        const std::uint32_t laps = r.bounded("the lap count", maxLaps);
        if (laps == 0) r.fail("the lap count", "at least one lap");
        for (std::uint32_t i = 0; i < laps; ++i) {
            g.laps.push_back(r.f32("a lap time"));
            if (g.laps.back() <= 0.0f) r.fail("a lap time", "a time above zero");
        }
        // The count is limited before it is used to reserve memory and to bound the two step
        // lists.
        const int steps = static_cast<int>(r.bounded("the step count", maxSteps));
        g.boosts = readSteps(r, "the boosts", steps);
        g.respawns = readSteps(r, "the respawns", steps);
        g.inputs.reserve(static_cast<std::size_t>(steps));
        Input last;
        while (g.inputs.size() < static_cast<std::size_t>(steps)) {
            const std::uint8_t b = r.byte("an input run");
            std::uint32_t run = 0;
            int steer = last.steering, pedal = last.pedal;
            // The tests must stay in this order: the long marker also has its top bit set and
            // would otherwise be taken for a key run.
            if (!(b & 0x80)) {
                run = (b >> 5) + 1u;
                steer += (b & 0x1F) - 16;
            } else if (b == longRun) {
                run = r.bounded("an input run", static_cast<std::uint32_t>(steps));
                steer += r.zigzag("a steering change");
                pedal += r.zigzag("a pedal change");
            } else {
                const int keySteer = (b >> 5) & 3, keyPedal = (b >> 3) & 3;
                // Two bits can hold a 3, which the writer does not produce; accepting it would
                // give a position of twice the full scale.
                if (keySteer == 3 || keyPedal == 3) r.fail("an input run", "a run marker");
                steer = (keySteer - 1) * inputScale;
                pedal = (keyPedal - 1) * inputScale;
                run = (b & 7) + 1u;
                if (run == 8) run += r.bounded("an input run", static_cast<std::uint32_t>(steps));
            }
            // A length of zero can come from the long form. The other half compares with the steps
            // still to fill, so the insert below cannot go past the step count.
            if (run == 0 || run > static_cast<std::size_t>(steps) - g.inputs.size())
                r.fail("an input run", "a run inside the step count");
            // Must come before the narrowing to eight bits, where 200 would turn into -56 and pass
            // as a valid position.
            if (std::abs(steer) > inputScale || std::abs(pedal) > inputScale)
                r.fail("an input run", "steering and pedal from -64 to 64");
            last = {static_cast<std::int8_t>(steer), static_cast<std::int8_t>(pedal)};
            g.inputs.insert(g.inputs.end(), run, last);
        }
        // Bytes left after the last step mean the content disagrees with its own step count, so
        // the ghost is refused.
        if (!r.atEnd()) r.fail("the end", "nothing after the last input run");
        return g;
    } catch (const std::invalid_argument& e) {
        error = std::string("the ghost is malformed: ") + e.what();
        return std::nullopt;
    }
}

}  // namespace dirtline
