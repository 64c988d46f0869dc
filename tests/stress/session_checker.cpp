#include "session_checker.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>

#include "bridge_state.h"
#include "quorvane_Kiravel_gamepad_DesktopGamepads.h"
#include "recording_jni_env.h"
#include "virtual_gamepad.h"

namespace {

constexpr int BUTTONS = SDL_GAMEPAD_BUTTON_COUNT;
constexpr int AXES = SDL_GAMEPAD_AXIS_COUNT;
// More extra pads than slots, so that the table fills and drains.
constexpr size_t MAX_EXTRAS = 20;
// Written into every array before poll, to see which ints it touched.
constexpr jint UNTOUCHED = 0x5eed0000;

bool is_trigger(int axis)
{
    return axis == SDL_GAMEPAD_AXIS_LEFT_TRIGGER || axis == SDL_GAMEPAD_AXIS_RIGHT_TRIGGER;
}

std::string clean_name(const char *name)
{
    std::string text;
    for (size_t i = 0; name[i] && i < 127; i++) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        text.push_back(c >= 0x20 && c <= 0x7E ? static_cast<char>(c) : ' ');
    }
    return text;
}

// A virtual gamepad that the session attached, as SDL holds it.
struct Device {
    SDL_Joystick *handle = nullptr;  // ours for extras; the bridge's for the pretend one
    bool extra = false;
    bool attached = true;
    bool gamepad = true;  // SDL may decline to treat some vendor/product pairs as gamepads
    bool buttons[BUTTONS] = {};
    int axes[AXES] = {};
    // What SDL's joystick layer holds: the state as of the last pump that
    // found changes, except that opening a gamepad resets trigger axes.
    bool joy_buttons[BUTTONS] = {};
    int joy_axes[AXES] = {};
    bool buttons_changed = false;
    bool axes_changed = false;
    size_t attached_at = 0;
    size_t detached_at = 0;
    // Until the first poll that drains the queue after it was attached, it
    // must get its added record, unless the table was full meanwhile.
    bool settled = false;
    bool table_was_full = false;
};

// What the application has been told about one controller.
struct Reported {
    int buttons[BUTTONS] = {};
    int axes[AXES] = {};
};

#define J(fn) Java_quorvane_Kiravel_gamepad_DesktopGamepads_##fn

class Checker {
public:
    explicit Checker(SessionResult &result) : result_(result) {}

    void run(size_t index, const Operation &op)
    {
        index_ = index;
        jni_.clear();
        if (trace_) {
            std::fprintf(stderr, "%zu: %s\n", index, describe(op).c_str());
        }
        switch (op.kind) {
        case Operation::START: start(); break;
        case Operation::STOP: stop(); break;
        case Operation::POLL: poll(op.a); break;
        case Operation::NAME: name(op); break;
        case Operation::PRETEND_PLUG: pretend_plug(op.a, op.b); break;
        case Operation::PRETEND_BUTTON: pretend_button(op.a, op.b); break;
        case Operation::PRETEND_AXIS: pretend_axis(op.a, op.b); break;
        case Operation::PRETEND_UNPLUG: pretend_unplug(); break;
        case Operation::EXTRA_ATTACH: extra_attach(op); break;
        case Operation::EXTRA_DETACH: extra_detach(op.a); break;
        case Operation::EXTRA_BUTTON: extra_button(op); break;
        case Operation::EXTRA_AXIS: extra_axis(op); break;
        default: break;
        }
        expect(jni_.faults.empty(), "a JNI call a JVM would refuse: %s",
               jni_.faults.empty() ? "" : jni_.faults.front().c_str());
        check_handles();
    }

    void finish()
    {
        J(stop)(jni_.env(), nullptr);
    }

private:
    // Records the first broken invariant; later ones are consequences.
    void expect(bool condition, const char *format, ...) __attribute__((format(printf, 3, 4)))
    {
        if (condition || !result_.ok) {
            return;
        }
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        result_.ok = false;
        result_.failed_at = index_;
        result_.message = text;
    }

    // The bridge's own handles agree with what it told the application:
    // one slot per reported controller still attached, and the pretend handle exactly while
    // a pretend controller can be driven. A handle kept past SDL_Quit would
    // point at memory a later SDL object may take.
    void check_handles()
    {
        std::set<SDL_JoystickID> held;
        for (int slot = 0; slot < MAX_OPEN_GAMEPADS; slot++) {
            if (open_gamepads[slot]) {
                const SDL_JoystickID id = SDL_GetGamepadID(open_gamepads[slot]);
                expect(held.insert(id).second, "two slots hold controller %u", id);
                expect(reported_.count(id) == 1, "a slot holds %u, which is not reported", id);
            }
        }
        // A pad that left may owe its rest records and removed record
        // with its handle already closed.
        for (const auto &entry : reported_) {
            const auto device = devices_.find(entry.first);
            const bool attached = device != devices_.end() && device->second.attached;
            expect(!attached || held.count(entry.first) == 1, "reported controller %u holds no slot", entry.first);
        }
        if (pretend_ == 0) {
            expect(pretend_joystick == nullptr, "a pretend handle is kept with no pretend controller plugged");
        } else {
            expect(pretend_joystick != nullptr && SDL_GetJoystickID(pretend_joystick) == pretend_,
                   "the pretend handle is not controller %u's", pretend_);
        }
    }

    void start()
    {
        const jstring error = J(start)(jni_.env(), nullptr);
        expect(error == nullptr, "start failed: %s", error ? jni_.text(error).c_str() : "");
        running_ = true;
    }

    void stop()
    {
        J(stop)(jni_.env(), nullptr);
        // SDL_Quit detached and freed every virtual pad and forgot the queue;
        // the application hears of none of it.
        running_ = false;
        previous_poll_full_ = false;
        devices_.clear();
        reported_.clear();
        pretend_ = 0;
    }

    void poll(int length)
    {
        FakeIntArray array(length < 0 ? 0 : static_cast<jsize>(length), UNTOUCHED);
        for (size_t i = 0; i < array.ints.size(); i++) {
            array.ints[i] = UNTOUCHED + static_cast<jint>(i);
        }
        const jint count = J(poll)(jni_.env(), nullptr, length < 0 ? nullptr : array.array());
        const jint capacity = length < 0 ? 0 : length / RECORD_INTS;

        expect(count >= 0 && count <= capacity, "poll returned %d for capacity %d", count, capacity);
        if (!result_.ok) {
            return;
        }
        expect(jni_.count(RecordedCall::GET_ARRAY_LENGTH) == (length < 0 ? 0u : 1u),
               "poll asked for the length %zu times", jni_.count(RecordedCall::GET_ARRAY_LENGTH));
        expect(jni_.count(RecordedCall::SET_INT_ARRAY_REGION) == static_cast<size_t>(count),
               "poll wrote %zu regions for %d records", jni_.count(RecordedCall::SET_INT_ARRAY_REGION), count);
        size_t region = 0;
        for (const RecordedCall &call : jni_.calls) {
            if (call.kind == RecordedCall::SET_INT_ARRAY_REGION) {
                expect(call.start == static_cast<jsize>(4 * region) && call.length == 4,
                       "record %zu written at %d length %d", region, call.start, call.length);
                region++;
            }
        }
        for (size_t i = static_cast<size_t>(count) * 4; i < array.ints.size(); i++) {
            expect(array.ints[i] == UNTOUCHED + static_cast<jint>(i), "int %zu past the last record changed", i);
        }
        const bool pumped = running_ && capacity > 0;
        if (!running_) {
            expect(count == 0, "poll reported %d records while stopped", count);
        }
        if (!pumped) {
            return;
        }

        // The application's side of polling: a poll that begins with the
        // queue drained (the poll before had room to spare) has SDL read
        // the pads first, so once it drains too, every change made before it
        // has been reported. After a poll that filled its array, SDL may
        // still be handing out what it read earlier: the model assumes no
        // read then, and checks nothing when that poll drains.
        const bool fresh = !previous_poll_full_;
        if (fresh) {
            last_read_ = index_;
            sdl_reads_pads();
        }
        note_if_table_full();
        for (jint i = 0; i < count && result_.ok; i++) {
            if (trace_) {
                const jint *r = &array.ints[static_cast<size_t>(i) * 4];
                std::fprintf(stderr, "    record %d %d %d %d\n", r[0], r[1], r[2], r[3]);
            }
            check_record(&array.ints[static_cast<size_t>(i) * 4]);
            note_if_table_full();
        }
        previous_poll_full_ = count == capacity;
        if (!previous_poll_full_ && fresh && result_.ok) {
            check_drained();
        }
    }

    // SDL reads every attached pad: what was set since it last read one
    // becomes its joystick state.
    void sdl_reads_pads()
    {
        for (auto &entry : devices_) {
            Device &d = entry.second;
            if (!d.attached) {
                continue;
            }
            if (d.buttons_changed) {
                std::copy(std::begin(d.buttons), std::end(d.buttons), std::begin(d.joy_buttons));
            }
            if (d.axes_changed) {
                std::copy(std::begin(d.axes), std::end(d.axes), std::begin(d.joy_axes));
            }
            d.buttons_changed = d.axes_changed = false;
        }
    }

    void note_if_table_full()
    {
        if (reported_.size() < MAX_OPEN_GAMEPADS) {
            return;
        }
        for (auto &entry : devices_) {
            if (!entry.second.settled) {
                entry.second.table_was_full = true;
            }
        }
    }

    void check_record(const jint *record)
    {
        const jint kind = record[0];
        const SDL_JoystickID id = static_cast<SDL_JoystickID>(record[1]);
        const auto device = devices_.find(id);
        const auto seen = reported_.find(id);
        switch (kind) {
        case RECORD_ADDED: {
            expect(device != devices_.end() && device->second.attached && device->second.gamepad,
                   "added record for %u, which is no attached gamepad", id);
            expect(seen == reported_.end(), "second added record for %u before its removal", id);
            expect(reported_.size() < MAX_OPEN_GAMEPADS, "a 17th controller %u reported", id);
            if (!result_.ok) {
                return;
            }
            Device &d = device->second;
            // The pair SDL knows the device by; the pretend tests check that
            // a pair given with a vendor comes back as given.
            const jint word = static_cast<jint>((static_cast<Uint32>(SDL_GetJoystickVendorForID(id)) << 16) |
                                                SDL_GetJoystickProductForID(id));
            expect(record[2] == word, "added %u: vendor/product word 0x%08x, expected 0x%08x", id,
                   static_cast<unsigned>(record[2]), static_cast<unsigned>(word));
            expect(record[3] > SDL_GAMEPAD_TYPE_UNKNOWN && record[3] < SDL_GAMEPAD_TYPE_COUNT,
                   "added %u: type %d", id, record[3]);
            // The application is told the pad at rest, then its state as
            // SDL holds it once the bridge has opened it: opening a gamepad
            // sets SDL's idea of its triggers to rest, whatever they are at.
            // For the pretend pad the bridge then has SDL read every pad,
            // the pretend pad's axes all again.
            d.joy_axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] = SDL_JOYSTICK_AXIS_MIN;
            d.joy_axes[SDL_GAMEPAD_AXIS_RIGHT_TRIGGER] = SDL_JOYSTICK_AXIS_MIN;
            if (id == pretend_) {
                d.axes_changed = true;
                sdl_reads_pads();
            }
            Reported view;
            reported_[id] = view;
            ever_reported_.insert(id);
            break;
        }
        case RECORD_REMOVED:
            expect(record[2] == 0 && record[3] == 0, "removed %u: data words %d %d", id, record[2], record[3]);
            expect(device != devices_.end() && !device->second.attached,
                   "removed record for %u, which was not detached in this session", id);
            if (seen != reported_.end()) {
                // Every control told away from rest, the guide button
                // included, is brought back to rest before the removal.
                for (int b = 0; b < BUTTONS; b++) {
                    expect(seen->second.buttons[b] == 0,
                           "removed %u with button %d still down", id, b);
                }
                for (int a = 0; a < AXES; a++) {
                    expect(seen->second.axes[a] == 0, "removed %u with axis %d at %d", id, a, seen->second.axes[a]);
                }
                reported_.erase(seen);
            }
            break;
        case RECORD_BUTTON:
            expect(seen != reported_.end(), "button record for %u, which is not reported", id);
            expect(record[2] >= 0 && record[2] < BUTTONS, "button record for %u: button %d", id, record[2]);
            expect(record[3] == 0 || record[3] == 1, "button record for %u: value %d", id, record[3]);
            if (!result_.ok) {
                break;
            }
            // Every record is a change: no repeat, no release without press.
            expect(seen->second.buttons[record[2]] != record[3], "button record for %u: button %d told %d again",
                   id, record[2], record[3]);
            // A pad that left is only brought back to rest.
            expect(device->second.attached || record[3] == 0, "button %d of %u pressed after it was detached",
                   record[2], id);
            seen->second.buttons[record[2]] = record[3];
            break;
        case RECORD_AXIS:
            expect(seen != reported_.end(), "axis record for %u, which is not reported", id);
            expect(record[2] >= 0 && record[2] < AXES, "axis record for %u: axis %d", id, record[2]);
            expect(record[3] >= -32768 && record[3] <= 32767, "axis record for %u: value %d", id, record[3]);
            if (!result_.ok) {
                break;
            }
            expect(seen->second.axes[record[2]] != record[3], "axis record for %u: axis %d told %d again", id,
                   record[2], record[3]);
            expect(device->second.attached || record[3] == 0, "axis %d of %u moved to %d after it was detached",
                   record[2], id, record[3]);
            seen->second.axes[record[2]] = record[3];
            break;
        default:
            expect(false, "record of kind %d", kind);
            break;
        }
    }

    // A stick reads as its joystick axis. SDL documents a trigger's reading
    // from 0, released, to 32767, fully pressed, which the joystick axis's
    // ends give; between them the model asks only what any plain scale
    // gives: about the share of the travel (within 1/64 of the range), one
    // reading for each joystick value, and further pressed never less.
    bool reading_agrees(int axis, int joystick, int reading)
    {
        if (!is_trigger(axis)) {
            return reading == joystick;
        }
        if (joystick == SDL_JOYSTICK_AXIS_MIN || joystick == SDL_JOYSTICK_AXIS_MAX) {
            return reading == (joystick == SDL_JOYSTICK_AXIS_MIN ? 0 : SDL_JOYSTICK_AXIS_MAX);
        }
        const int share = (joystick - SDL_JOYSTICK_AXIS_MIN) / 2;
        if (reading < 0 || reading > SDL_JOYSTICK_AXIS_MAX || std::abs(reading - share) > 512) {
            return false;
        }
        const auto known = trigger_readings_.emplace(joystick, reading).first;
        const auto next = std::next(known);
        return known->second == reading && (known == trigger_readings_.begin() || std::prev(known)->second <= reading) &&
               (next == trigger_readings_.end() || next->second >= reading);
    }

    // Everything SDL read at the start of this poll has been taken: what
    // happened before it has been reported.
    void check_drained()
    {
        for (auto &entry : devices_) {
            const SDL_JoystickID id = entry.first;
            Device &d = entry.second;
            const auto seen = reported_.find(id);
            if (!d.attached) {
                expect(d.detached_at > last_read_ || seen == reported_.end(),
                       "%u was detached but no removed record came", id);
                continue;
            }
            if (d.attached_at > last_read_) {
                continue;
            }
            if (!d.settled) {
                d.settled = true;
                expect(seen != reported_.end() || !d.gamepad || d.table_was_full,
                       "%u attached with a free slot but never reported", id);
            }
            if (seen == reported_.end()) {
                continue;
            }
            for (int b = 0; b < BUTTONS; b++) {
                // SDL may hold a guide release back for a while.
                expect(b == SDL_GAMEPAD_BUTTON_GUIDE || seen->second.buttons[b] == d.joy_buttons[b],
                       "%u: button %d reported %d, set %d", id, b, seen->second.buttons[b], d.joy_buttons[b]);
            }
            for (int a = 0; a < AXES; a++) {
                expect(reading_agrees(a, d.joy_axes[a], seen->second.axes[a]),
                       "%u: axis %d reported %d, set %d", id, a, seen->second.axes[a], d.joy_axes[a]);
            }
        }
        expect(reported_.size() <= MAX_OPEN_GAMEPADS, "%zu controllers reported at once", reported_.size());
    }

    void name(const Operation &op)
    {
        SDL_JoystickID id = 0;
        switch (op.a) {
        case Operation::ID_REPORTED:
            if (!reported_.empty()) {
                auto it = reported_.begin();
                std::advance(it, static_cast<size_t>(op.b) % reported_.size());
                id = it->first;
            }
            break;
        case Operation::ID_SEEN:
            if (!ever_reported_.empty()) {
                auto it = ever_reported_.begin();
                std::advance(it, static_cast<size_t>(op.b) % ever_reported_.size());
                id = *it;
            }
            break;
        case Operation::ID_RAW:
            id = static_cast<SDL_JoystickID>(op.b);
            break;
        default:
            break;
        }
        const jstring text = J(name)(jni_.env(), nullptr, static_cast<jint>(id));
        const auto seen = reported_.find(id);
        if (seen == reported_.end()) {
            expect(text == nullptr, "name(%u) of a controller that is not open gave a string", id);
            expect(jni_.calls.empty(), "name(%u) made a JNI call and returned null", id);
            return;
        }
        // A pad that left may still owe its removed record, its handle closed.
        const auto device = devices_.find(id);
        if (text == nullptr && device != devices_.end() && !device->second.attached) {
            return;
        }
        expect(text != nullptr, "name(%u) of an open controller gave null", id);
        if (!result_.ok) {
            return;
        }
        const std::string &got = jni_.text(text);
        expect(got.size() <= 127, "name(%u) is %zu bytes", id, got.size());
        for (char c : got) {
            expect(c >= 0x20 && c <= 0x7E, "name(%u) holds byte 0x%02x", id, static_cast<unsigned char>(c));
        }
        // SDL names a gamepad after its mapping, which may be one it shares
        // with other devices of that vendor and product, or one from its
        // database; so the text is SDL's name cleaned, not the device's.
        const char *sdl_name = SDL_GetGamepadName(SDL_GetGamepadFromID(id));
        const std::string expected = clean_name(sdl_name ? sdl_name : "");
        expect(got == expected, "name(%u) is \"%s\", expected \"%s\"", id, got.c_str(), expected.c_str());
    }

    void pretend_plug(jint vendor, jint product)
    {
        const jint id = J(pretendPlug)(jni_.env(), nullptr, vendor, product);
        if (!running_) {
            expect(id == 0, "pretendPlug while stopped gave %d", id);
            return;
        }
        expect(id != 0, "pretendPlug failed: %s", SDL_GetError());
        if (id == 0) {
            return;
        }
        // An earlier pretend pad stays attached, out of reach, until stop.
        Device d;
        d.handle = pretend_joystick;
        d.gamepad = SDL_IsGamepad(static_cast<SDL_JoystickID>(id));
        set_trigger_rest(d);
        d.attached_at = index_;
        devices_[static_cast<SDL_JoystickID>(id)] = d;
        pretend_ = static_cast<SDL_JoystickID>(id);
        note_if_table_full();
    }

    // A virtual pad starts with its triggers released, as SDL holds it too.
    static void set_trigger_rest(Device &d)
    {
        d.axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] = d.joy_axes[SDL_GAMEPAD_AXIS_LEFT_TRIGGER] = SDL_JOYSTICK_AXIS_MIN;
        d.axes[SDL_GAMEPAD_AXIS_RIGHT_TRIGGER] = d.joy_axes[SDL_GAMEPAD_AXIS_RIGHT_TRIGGER] = SDL_JOYSTICK_AXIS_MIN;
    }

    void pretend_button(jint button, jint down)
    {
        const jboolean ok = J(pretendButton)(jni_.env(), nullptr, button, static_cast<jboolean>(down));
        const bool valid = pretend_ != 0 && button >= 0 && button < BUTTONS;
        expect(ok == (valid ? JNI_TRUE : JNI_FALSE), "pretendButton(%d) gave %d", button, ok);
        if (valid) {
            devices_[pretend_].buttons[button] = static_cast<jboolean>(down) == JNI_TRUE;
            devices_[pretend_].buttons_changed = true;
        }
    }

    void pretend_axis(jint axis, jint value)
    {
        const jboolean ok = J(pretendAxis)(jni_.env(), nullptr, axis, value);
        const bool valid = pretend_ != 0 && axis >= 0 && axis < AXES;
        expect(ok == (valid ? JNI_TRUE : JNI_FALSE), "pretendAxis(%d) gave %d", axis, ok);
        if (valid) {
            devices_[pretend_].axes[axis] = static_cast<Sint16>(static_cast<Uint16>(value & 0xFFFF));
            devices_[pretend_].axes_changed = true;
        }
    }

    void pretend_unplug()
    {
        J(pretendUnplug)(jni_.env(), nullptr);
        if (pretend_ != 0) {
            devices_[pretend_].attached = false;
            devices_[pretend_].detached_at = index_;
            pretend_ = 0;
        }
    }

    // The extra pads are attached, driven and detached straight through SDL,
    // as a second program or real hardware would make them come and go.
    std::vector<SDL_JoystickID> attached_extras() const
    {
        std::vector<SDL_JoystickID> ids;
        for (const auto &entry : devices_) {
            if (entry.second.extra && entry.second.attached) {
                ids.push_back(entry.first);
            }
        }
        return ids;
    }

    Device *pick_extra(int32_t which)
    {
        const std::vector<SDL_JoystickID> ids = attached_extras();
        if (!running_ || ids.empty()) {
            return nullptr;
        }
        return &devices_[ids[static_cast<size_t>(which) % ids.size()]];
    }

    void extra_attach(const Operation &op)
    {
        if (!running_ || attached_extras().size() >= MAX_EXTRAS) {
            return;
        }
        const char *name = EXTRA_NAMES[static_cast<size_t>(op.c) % EXTRA_NAME_COUNT];
        const Uint16 vendor = static_cast<Uint16>(op.a);
        const Uint16 product = static_cast<Uint16>(op.b);
        const SDL_JoystickID id = attach_virtual_gamepad(vendor, product, name);
        expect(id != 0, "SDL_AttachVirtualJoystick failed: %s", SDL_GetError());
        if (id == 0) {
            return;
        }
        Device d;
        d.extra = true;
        d.handle = SDL_OpenJoystick(id);
        expect(d.handle != nullptr, "SDL_OpenJoystick(%u) failed: %s", id, SDL_GetError());
        d.gamepad = SDL_IsGamepad(id);
        set_trigger_rest(d);
        d.attached_at = index_;
        devices_[id] = d;
        note_if_table_full();
    }

    void extra_detach(int32_t which)
    {
        Device *d = pick_extra(which);
        if (!d) {
            return;
        }
        SDL_JoystickID id = SDL_GetJoystickID(d->handle);
        SDL_CloseJoystick(d->handle);
        d->handle = nullptr;
        d->attached = false;
        d->detached_at = index_;
        expect(SDL_DetachVirtualJoystick(id), "SDL_DetachVirtualJoystick(%u) failed: %s", id, SDL_GetError());
    }

    void extra_button(const Operation &op)
    {
        Device *d = pick_extra(op.a);
        if (!d) {
            return;
        }
        const int button = op.b % BUTTONS;
        expect(SDL_SetJoystickVirtualButton(d->handle, button, op.c != 0), "extra button: %s", SDL_GetError());
        d->buttons[button] = op.c != 0;
        d->buttons_changed = true;
    }

    void extra_axis(const Operation &op)
    {
        Device *d = pick_extra(op.a);
        if (!d) {
            return;
        }
        const int axis = op.b % AXES;
        const Sint16 value = static_cast<Sint16>(op.c);
        expect(SDL_SetJoystickVirtualAxis(d->handle, axis, value), "extra axis: %s", SDL_GetError());
        d->axes[axis] = value;
        d->axes_changed = true;
    }

    SessionResult &result_;
    size_t index_ = 0;
    RecordingJniEnv jni_;
    bool running_ = false;
    bool previous_poll_full_ = false;
    size_t last_read_ = 0;
    // Trigger readings seen this session, by joystick value.
    std::map<int, int> trigger_readings_;
    std::map<SDL_JoystickID, Device> devices_;
    std::map<SDL_JoystickID, Reported> reported_;
    std::set<SDL_JoystickID> ever_reported_;
    SDL_JoystickID pretend_ = 0;
    // KIRAVEL_STRESS_TRACE=1 prints every operation and record.
    const bool trace_ = std::getenv("KIRAVEL_STRESS_TRACE") != nullptr;
};

}  // namespace

SessionResult run_session(const std::vector<Operation> &ops)
{
    SessionResult result;
    Checker checker(result);
    // Whatever an earlier session left, start from a stopped bridge.
    checker.finish();
    for (size_t i = 0; i < ops.size() && result.ok; i++) {
        checker.run(i, ops[i]);
    }
    checker.finish();
    return result;
}

std::vector<Operation> shrink_failure(std::vector<Operation> ops)
{
    // Nothing after the failing operation matters.
    SessionResult first = run_session(ops);
    if (first.ok) {
        return ops;
    }
    ops.resize(first.failed_at + 1);
    for (size_t chunk = ops.size() / 2; chunk >= 1; chunk /= 2) {
        size_t at = 0;
        while (at < ops.size()) {
            std::vector<Operation> fewer(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(at));
            const size_t end = std::min(ops.size(), at + chunk);
            fewer.insert(fewer.end(), ops.begin() + static_cast<std::ptrdiff_t>(end), ops.end());
            const SessionResult again = run_session(fewer);
            if (!again.ok) {
                fewer.resize(again.failed_at + 1);
                ops = fewer;
            } else {
                at += chunk;
            }
        }
    }
    return ops;
}
