/*
 * Converts operations between a compact byte form and Operation values, draws random ones and
 * prints them as readable calls. In the byte form each operation is a kind byte followed by the
 * operands of that kind, low byte first, with no lengths or separators. The decoder and encoder
 * must therefore agree kind by kind on operand order and width, and the random generator keeps its
 * operands within what those widths can hold, so that its operations survive a round trip. The
 * meaning of a, b and c depends on the kind.
 */
#include "operations.h"

#include <cstdio>

// The final null is an entry to be picked like the others, not a terminator, so valid indexes run
// from 0 to 5. Operations store the index, so reordering the entries changes what already encoded
// bytes mean.
const char *const EXTRA_NAMES[] = {
    "Extra pad",
    "Tab\tin the name",
    "Caf\xc3\xa9 pad",
    "",
    "A very long name that goes on and on past the one hundred and twenty seven bytes that the bridge keeps of it, "
    "so that the cut is visible in the text handed to Java, and then some more words",
    nullptr,
};
const size_t EXTRA_NAME_COUNT = sizeof(EXTRA_NAMES) / sizeof(EXTRA_NAMES[0]);

namespace {

// A cursor over bytes it does not own. Reading past the end yields zeros and leaves the position
// alone, so a truncated last operation still decodes, with its missing operands as 0.
struct Reader {
    const uint8_t *data;
    size_t size;
    size_t at = 0;

    uint8_t u8() { return at < size ? data[at++] : 0; }
    int32_t i8() { return static_cast<int8_t>(u8()); }
    // Signed, for axis values: the bytes 00 80 give -32768, where u16 gives 32768. The two bytes
    // are read in separate statements because the order of calls within one expression is not
    // fixed.
    int32_t i16()
    {
        const uint16_t lo = u8();
        const uint16_t hi = u8();
        return static_cast<int16_t>(static_cast<uint16_t>(lo | (hi << 8)));
    }
    int32_t u16()
    {
        const uint32_t lo = u8();
        const uint32_t hi = u8();
        return static_cast<int32_t>(lo | (hi << 8));
    }
    int32_t i32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) {
            // The cast keeps the shift unsigned. A plain uint8_t would promote to int, where a top
            // byte of 0x80 shifted by 24 does not fit.
            v |= static_cast<uint32_t>(u8()) << (8 * i);
        }
        return static_cast<int32_t>(v);
    }
};

struct Writer {
    std::vector<uint8_t> bytes;
    void u8(int32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    // Masking makes this serve signed values too: -12345 is written as C7 CF, which Reader::i16
    // turns back into -12345.
    void u16(int32_t v)
    {
        u8(v & 0xFF);
        u8((v >> 8) & 0xFF);
    }
    void i32(int32_t v)
    {
        const uint32_t u = static_cast<uint32_t>(v);
        for (int i = 0; i < 4; i++) {
            u8(static_cast<int32_t>((u >> (8 * i)) & 0xFF));
        }
    }
};

// Lengths -1 (null) to 64.
constexpr int POLL_LENGTHS = 66;

}  // namespace

// Accepts any bytes at all, since the kind and the table choices are reduced by modulo. Every pass
// consumes at least the kind byte, so the loop ends, and empty input gives an empty list.
std::vector<Operation> decode_operations(const uint8_t *data, size_t size)
{
    std::vector<Operation> ops;
    Reader in{data, size};
    while (in.at < size) {
        Operation op{static_cast<Operation::Kind>(in.u8() % Operation::KIND_COUNT), 0, 0, 0};
        switch (op.kind) {
        case Operation::POLL:
            // Byte 0 gives -1 (null), byte 65 gives 64, and byte 66 wraps round to -1.
            op.a = static_cast<int32_t>(in.u8() % POLL_LENGTHS) - 1;
            break;
        case Operation::NAME:
            op.a = in.u8() % Operation::ID_CHOICE_COUNT;
            op.b = in.i32();
            break;
        case Operation::PRETEND_PLUG:
            op.a = in.i32();
            op.b = in.i32();
            break;
        case Operation::PRETEND_BUTTON:
            op.a = in.i8();
            op.b = in.u8();
            break;
        case Operation::PRETEND_AXIS:
            op.a = in.i8();
            op.b = in.i32();
            break;
        case Operation::EXTRA_ATTACH:
            op.a = in.u16();
            op.b = in.u16();
            op.c = static_cast<int32_t>(in.u8() % EXTRA_NAME_COUNT);
            break;
        case Operation::EXTRA_DETACH:
            op.a = in.u8();
            break;
        case Operation::EXTRA_BUTTON:
            op.a = in.u8();
            op.b = in.u8();
            // Just the lowest bit counts here, while PRETEND_BUTTON keeps its whole byte, so 255
            // stays 255 there but becomes 1 here.
            op.c = in.u8() & 1;
            break;
        case Operation::EXTRA_AXIS:
            op.a = in.u8();
            op.b = in.u8();
            op.c = in.i16();
            break;
        // Kinds without operands take up their kind byte alone.
        default:
            break;
        }
        ops.push_back(op);
    }
    return ops;
}

std::vector<uint8_t> encode_operations(const std::vector<Operation> &ops)
{
    Writer out;
    for (const Operation &op : ops) {
        out.u8(op.kind);
        switch (op.kind) {
        case Operation::POLL:
            // Undoes the decoder's minus one, so null (-1) is stored as 0.
            out.u8(op.a + 1);
            break;
        case Operation::NAME:
            out.u8(op.a);
            out.i32(op.b);
            break;
        case Operation::PRETEND_PLUG:
            out.i32(op.a);
            out.i32(op.b);
            break;
        case Operation::PRETEND_BUTTON:
            out.u8(op.a);
            out.u8(op.b);
            break;
        case Operation::PRETEND_AXIS:
            out.u8(op.a);
            out.i32(op.b);
            break;
        case Operation::EXTRA_ATTACH:
            out.u16(op.a);
            out.u16(op.b);
            out.u8(op.c);
            break;
        case Operation::EXTRA_DETACH:
            out.u8(op.a);
            break;
        case Operation::EXTRA_BUTTON:
            out.u8(op.a);
            out.u8(op.b);
            out.u8(op.c);
            break;
        case Operation::EXTRA_AXIS:
            out.u8(op.a);
            out.u8(op.b);
            out.u16(op.c);
            break;
        default:
            break;
        }
    }
    return out.bytes;
}

// All randomness comes from rng, one draw per statement or in a fixed order, so an equal generator
// state gives an equal operation. Adding or moving a draw changes every sequence that follows from
// a seed.
Operation random_operation(std::mt19937_64 &rng)
{
    auto below = [&rng](uint32_t n) { return static_cast<int32_t>(rng() % n); };
    auto any32 = [&rng]() { return static_cast<int32_t>(static_cast<uint32_t>(rng())); };
    // Mostly real 16-bit identifiers, sometimes with junk in the high bits.
    auto ident = [&]() { return below(4) == 0 ? any32() : below(0x10000); };

    // Weights per kind, in the order of Operation::Kind.
    static const int weights[Operation::KIND_COUNT] = {
        2,   // START
        1,   // STOP: rare enough that the 16 slots often fill up first
        60,  // POLL
        16,  // NAME
        10,  // PRETEND_PLUG
        28,  // PRETEND_BUTTON
        28,  // PRETEND_AXIS
        8,   // PRETEND_UNPLUG
        14,  // EXTRA_ATTACH
        10,  // EXTRA_DETACH
        12,  // EXTRA_BUTTON
        12,  // EXTRA_AXIS
    };
    int total = 0;
    for (int w : weights) {
        total += w;
    }
    int pick = below(static_cast<uint32_t>(total));
    int kind = 0;
    // Walks the weights until pick falls inside one. For example 65 loses 2, 1 and 60, leaving 2,
    // which is below 16, so kind 3 is chosen. As pick starts below total, the walk stops before
    // the end of the table.
    while (pick >= weights[kind]) {
        pick -= weights[kind];
        kind++;
    }

    Operation op{static_cast<Operation::Kind>(kind), 0, 0, 0};
    switch (op.kind) {
    case Operation::POLL:
        // Mostly arrays that hold records, now and then too short or null.
        op.a = below(5) == 0 ? below(POLL_LENGTHS) - 1 : 4 + below(61);
        break;
    case Operation::NAME:
        op.a = below(Operation::ID_CHOICE_COUNT);
        op.b = op.a == Operation::ID_RAW ? any32() : below(64);
        break;
    case Operation::PRETEND_PLUG:
        op.a = ident();
        op.b = ident();
        break;
    case Operation::PRETEND_BUTTON: {
        op.a = below(32) - 3;  // -3 to 28: out of range at both ends
        static const int32_t downs[] = {0, 1, 1, 0, 2, 255};
        // The bound must match the number of entries in downs, as below(5) must for pairs further
        // down.
        op.b = downs[below(6)];
        break;
    }
    case Operation::PRETEND_AXIS:
        op.a = below(10) - 2;  // -2 to 7
        switch (below(4)) {
        case 0: op.b = any32(); break;                   // past 16 bits
        case 1: op.b = below(2) ? -32768 : 32767; break;  // the ends
        case 2: op.b = 0; break;                         // rest
        default: op.b = below(65536) - 32768; break;
        }
        break;
    case Operation::EXTRA_ATTACH: {
        // Known pairs that SDL gives a type of its own, and random ones.
        static const int32_t pairs[][2] = {
            {0x045e, 0x028e}, {0x045e, 0x02ea}, {0x054c, 0x09cc}, {0x057e, 0x2009}, {0x8bad, 0xf00d}};
        if (below(2)) {
            const int32_t *pair = pairs[below(5)];
            op.a = pair[0];
            op.b = pair[1];
        } else {
            op.a = below(0x10000);
            op.b = below(0x10000);
        }
        op.c = below(static_cast<uint32_t>(EXTRA_NAME_COUNT));
        break;
    }
    case Operation::EXTRA_DETACH:
        op.a = below(256);
        break;
    case Operation::EXTRA_BUTTON:
        op.a = below(256);
        op.b = below(256);
        op.c = below(2);
        break;
    case Operation::EXTRA_AXIS:
        op.a = below(256);
        op.b = below(256);
        op.c = below(65536) - 32768;
        break;
    default:
        break;
    }
    return op;
}

// Expects a kind below KIND_COUNT, as it indexes names, whose order must follow Operation::Kind.
// Text longer than the buffer would be cut by snprintf.
std::string describe(const Operation &op)
{
    static const char *const names[Operation::KIND_COUNT] = {
        "start", "stop", "poll", "name", "pretendPlug", "pretendButton", "pretendAxis", "pretendUnplug",
        "extraAttach", "extraDetach", "extraButton", "extraAxis"};
    char text[96];
    switch (op.kind) {
    case Operation::START:
    case Operation::STOP:
    case Operation::PRETEND_UNPLUG:
        std::snprintf(text, sizeof(text), "%s()", names[op.kind]);
        break;
    case Operation::POLL:
        if (op.a < 0) {
            std::snprintf(text, sizeof(text), "poll(null)");
        } else {
            std::snprintf(text, sizeof(text), "poll(int[%d])", op.a);
        }
        break;
    case Operation::NAME: {
        static const char *const choices[] = {"reported#", "seen#", "raw ", "zero "};
        // The modulo guards against a choice that is too large, but a negative op.a would still
        // give a negative index. Decoded and random operations hold no negative choice.
        std::snprintf(text, sizeof(text), "name(%s%d)", choices[op.a % Operation::ID_CHOICE_COUNT], op.b);
        break;
    }
    case Operation::EXTRA_ATTACH:
        std::snprintf(text, sizeof(text), "extraAttach(0x%04x, 0x%04x, name #%d)", op.a, op.b, op.c);
        break;
    case Operation::EXTRA_DETACH:
        std::snprintf(text, sizeof(text), "extraDetach(#%d)", op.a);
        break;
    case Operation::EXTRA_BUTTON:
    case Operation::EXTRA_AXIS:
        std::snprintf(text, sizeof(text), "%s(#%d, %d, %d)", names[op.kind], op.a, op.b, op.c);
        break;
    default:
        std::snprintf(text, sizeof(text), "%s(%d, %d)", names[op.kind], op.a, op.b);
        break;
    }
    return text;
}
