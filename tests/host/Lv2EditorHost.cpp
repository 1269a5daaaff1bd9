// The built LV2 and its editor held as an LV2 host holds them: the host owns one control port per parameter,
// the editor lives in a window of the host's (ui:parent), reaches the plug-in through instance-access, and
// must tell the host of its own changes through the write function, inside ui:touch grabs (what Ardour
// records Touch automation from and Qtractor marks its session modified by). Needs a display with a window
// manager and xdotool for the clicks: tests/host/lv2-editor-host.sh gives both.
#include "../ParameterContract.h"
#include "Lv2Plugin.h"

#include <lv2/instance-access/instance-access.h>
#include <lv2/state/state.h>
#include <lv2/ui/ui.h>

#include <gtest/gtest.h>
// After gtest, whose names X11's macros (None, Bool) would break.
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <regex>
#include <thread>

namespace
{
const char* const kUri = "urn:quarrow-audio:qx-room";
// After the audio ports (0-3), the event ports (4, 5), latency, free-wheeling and enabled.
constexpr uint32_t kFirstParameterPort = 9;

uint32_t portOf(const std::string& id)
{
    for (uint32_t i = 0; i < (uint32_t)contract::kCount; ++i)
        if (id == contract::kLayout[i].id)
            return kFirstParameterPort + i;
    ADD_FAILURE() << "no parameter " << id;
    return 0;
}

bool near(float a, float b) { return std::abs(a - b) <= 1e-4f * std::max(1.0f, std::abs(b)); }

// The defaults the bundle declares, as a host reads them: the number after lv2:default, parsed and stored in
// the port's float.
std::map<std::string, float> declaredDefaults()
{
    std::ifstream in(lv2Bundle + "dsp.ttl");
    const std::string ttl((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::regex port("lv2:symbol \"([a-z0-9]+)\" ;[^\\]]*?lv2:default ([^ ;]+) ;");
    std::map<std::string, float> defaults;
    for (std::sregex_iterator it(ttl.begin(), ttl.end(), port), end; it != end; ++it)
        defaults[(*it)[1]] = (float)std::strtod((*it)[2].str().c_str(), nullptr);
    return defaults;
}

// JUCE's base64, as the plug-in stores its state: "SIZE." then six bits a character, least significant first.
const std::string kAlphabet = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

std::string encodeJuceBase64(const std::string& bytes)
{
    std::string text = std::to_string(bytes.size()) + ".";
    for (size_t bit = 0; bit < bytes.size() * 8; bit += 6)
    {
        size_t value = 0;
        for (size_t b = 0; b < 6 && bit + b < bytes.size() * 8; ++b)
            value |= (size_t)(((unsigned char)bytes[(bit + b) / 8] >> ((bit + b) % 8)) & 1) << b;
        text += kAlphabet[value];
    }
    return text;
}

std::string decodeJuceBase64(const std::string& text)
{
    const auto dot = text.find('.');
    if (dot == std::string::npos)
        return {};
    std::string bytes((size_t)std::stoul(text.substr(0, dot)), '\0');
    size_t bit = 0;
    for (size_t i = dot + 1; i < text.size(); ++i)
    {
        const auto value = kAlphabet.find(text[i]);
        if (value == std::string::npos)
            continue;
        for (size_t b = 0; b < 6; ++b, ++bit)
            if (((value >> b) & 1) != 0 && bit / 8 < bytes.size())
                bytes[bit / 8] = (char)(bytes[bit / 8] | (1 << (bit % 8)));
    }
    return bytes;
}

struct Event
{
    enum Kind
    {
        grab,
        write,
        release
    } kind;
    uint32_t port;
    float value;
};

class EditorHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_NE(binary.module, nullptr) << dlerror();
        auto* dspEntry = binary.entry<LV2_Descriptor_Function>("lv2_descriptor");
        auto* uiEntry = binary.entry<LV2UI_DescriptorFunction>("lv2ui_descriptor");
        ASSERT_TRUE(dspEntry != nullptr && uiEntry != nullptr);
        dsp = dspEntry(0);
        ui = uiEntry(0);
        ASSERT_TRUE(dsp != nullptr && ui != nullptr);

        const BoundedHostFeatures host(uris, mapFeature, blockLength);
        instance = dsp->instantiate(dsp, 48000.0, lv2Bundle.c_str(), host.list);
        ASSERT_NE(instance, nullptr);
        buffers.connect(*dsp, instance);
        // As a host connects them: at the defaults the bundle declares.
        const auto defaults = declaredDefaults();
        for (uint32_t i = 0; i < (uint32_t)contract::kCount; ++i)
        {
            ASSERT_EQ(defaults.count(contract::kLayout[i].id), 1u) << contract::kLayout[i].id;
            ports[i] = defaults.at(contract::kLayout[i].id);
            dsp->connect_port(instance, kFirstParameterPort + i, &ports[i]);
        }
        dsp->activate(instance);
    }

    void TearDown() override
    {
        closeEditor();
        if (display != nullptr)
        {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
        if (instance != nullptr)
        {
            dsp->deactivate(instance);
            dsp->cleanup(instance);
        }
    }

    void openEditor()
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr) << "no display";
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1000, 1100, 0, 0, 0);
        XStoreName(display, window, "QX Room editor host");
        XMapWindow(display, window);
        XSync(display, False);

        const LV2_Feature parent { LV2_UI__parent, (void*)window };
        const LV2_Feature access { LV2_INSTANCE_ACCESS_URI, instance };
        const LV2_Feature touchFeature { LV2_UI__touch, &touch };
        const LV2_Feature* features[] = { &mapFeature, &parent, &access, &touchFeature, nullptr };
        LV2UI_Widget widget = nullptr;
        editor = ui->instantiate(ui, kUri, lv2Bundle.c_str(), &EditorHost::written, this, &widget, features);
        ASSERT_NE(editor, nullptr);
        idle = static_cast<const LV2UI_Idle_Interface*>(ui->extension_data(LV2_UI__idleInterface));
        ASSERT_NE(idle, nullptr);
        // As hosts do when they open an editor: the value of every control port.
        for (uint32_t i = 0; i < (uint32_t)contract::kCount; ++i)
            ui->port_event(editor, kFirstParameterPort + i, sizeof(float), 0, &ports[i]);
        pump(1000);
    }

    void closeEditor()
    {
        if (editor != nullptr)
            ui->cleanup(editor);
        editor = nullptr;
    }

    // One cycle: the editor's writes since the last land in the ports, then a block of audio.
    void run()
    {
        for (const auto& [port, value] : pendingWrites)
            ports[port - kFirstParameterPort] = value;
        pendingWrites.clear();
        buffers.prepare();
        dsp->run(instance, 512);
    }

    // The editor's idle calls alone, as while the host's audio is held up.
    void idleOnly(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            idle->idle(editor);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // The host's loop: the editor's idle call and one block of audio, every 10 ms.
    void pump(int milliseconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (editor != nullptr)
                idle->idle(editor);
            run();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    void xdotool(const std::string& actions)
    {
        const auto command = "xdotool mousemove --window " + std::to_string(window) + " " + actions;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }

    // A host takes what the editor writes as the port's new value, at its next cycle (as jalv and Ardour do).
    static void written(LV2UI_Controller host, uint32_t port, uint32_t size, uint32_t protocol, const void* buffer)
    {
        auto& self = *static_cast<EditorHost*>(host);
        ASSERT_EQ(protocol, 0u);
        ASSERT_EQ(size, sizeof(float));
        ASSERT_GE(port, kFirstParameterPort);
        ASSERT_LT(port, kFirstParameterPort + (uint32_t)contract::kCount);
        const auto value = *static_cast<const float*>(buffer);
        self.events.push_back({ Event::write, port, value });
        self.pendingWrites.emplace_back(port, value);
    }

    static void touched(LV2UI_Feature_Handle host, uint32_t port, bool grabbed)
    {
        static_cast<EditorHost*>(host)->events.push_back({ grabbed ? Event::grab : Event::release, port, 0.0f });
    }

    // A session's state handed to the plug-in, as the plug-in saves it ("VC2!", the length, the parameter
    // tree's XML), holding only the given values: the others keep theirs.
    void restore(const std::map<std::string, float>& values)
    {
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QXRoom>";
        for (const auto& [id, value] : values)
            xml += "<PARAM id=\"" + id + "\" value=\"" + std::to_string(value) + "\"/>";
        xml += "</QXRoom>";
        std::string blob = "VC2!";
        for (int shift = 0; shift < 32; shift += 8)
            blob += (char)((xml.size() >> shift) & 0xff);
        blob += xml + '\0';
        struct Saved
        {
            LV2_URID key, type;
            std::string text;
        } saved { uris((std::string(kUri) + ":StateString").c_str()), uris(LV2_ATOM__String), encodeJuceBase64(blob) };
        const auto* state = static_cast<const LV2_State_Interface*>(dsp->extension_data(LV2_STATE__interface));
        ASSERT_NE(state, nullptr);
        const auto status = state->restore(
            instance,
            [](LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags) -> const void* {
                const auto& from = *static_cast<const Saved*>(handle);
                if (key != from.key)
                    return nullptr;
                *size = from.text.size() + 1;
                *type = from.type;
                *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
                return from.text.c_str();
            },
            &saved, 0, nullptr);
        ASSERT_EQ(status, LV2_STATE_SUCCESS);
    }

    // The plug-in's own values, by ID, from the state it saves.
    std::map<std::string, float> pluginValues()
    {
        const auto* state = static_cast<const LV2_State_Interface*>(dsp->extension_data(LV2_STATE__interface));
        if (state == nullptr)
            return {};
        struct Saved
        {
            LV2_URID key;
            std::string text;
        } saved { uris((std::string(kUri) + ":StateString").c_str()), {} };
        state->save(
            instance,
            [](LV2_State_Handle handle, uint32_t key, const void* value, size_t size, uint32_t, uint32_t) {
                auto& into = *static_cast<Saved*>(handle);
                if (key == into.key)
                    into.text.assign(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), size));
                return LV2_STATE_SUCCESS;
            },
            &saved, LV2_STATE_IS_POD, nullptr);
        std::map<std::string, float> values;
        const auto xml = decodeJuceBase64(saved.text);
        const std::regex param("<PARAM id=\"([^\"]+)\" value=\"([^\"]+)\"");
        for (std::sregex_iterator it(xml.begin(), xml.end(), param), end; it != end; ++it)
            values[(*it)[1]] = std::stof((*it)[2]);
        return values;
    }

    // Each write comes between a grab and a release of its port, and every grab is released.
    static bool writesInsideGrabs(const std::vector<Event>& list)
    {
        bool grabbed = false;
        for (const auto& e : list)
        {
            if ((e.kind == Event::grab) == grabbed)
                return false;
            if (e.kind != Event::write)
                grabbed = !grabbed;
        }
        return !grabbed;
    }

    // Ports the editor grabbed (or wrote), each with its events in order.
    std::map<uint32_t, std::vector<Event>> eventsByPort() const
    {
        std::map<uint32_t, std::vector<Event>> result;
        for (const auto& e : events)
            result[e.port].push_back(e);
        return result;
    }

    UridMap uris;
    LV2_URID_Map map = uris.feature();
    const LV2_Feature mapFeature { LV2_URID__map, &map };
    LV2UI_Touch touch { this, &EditorHost::touched };
    int32_t blockLength = 512;
    Lv2Library binary { lv2Library };
    const LV2_Descriptor* dsp = nullptr;
    const LV2UI_Descriptor* ui = nullptr;
    LV2_Handle instance = nullptr;
    LV2UI_Handle editor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    Lv2Buffers buffers { uris };
    float ports[contract::kCount] = {};
    Display* display = nullptr;
    Window window = 0;
    std::vector<Event> events;
    std::vector<std::pair<uint32_t, float>> pendingWrites;
};

} // namespace

// A session reopened: the host restores its port values and the plug-in's state, which agree; opening the
// editor then writes nothing (Qtractor would otherwise mark the session modified).
TEST_F(EditorHost, OpeningTheEditorOnARestoredSessionWritesNothing)
{
    ports[portOf("size") - kFirstParameterPort] = 120;
    ports[portOf("mix") - kFirstParameterPort] = 50;
    restore({ { "size", 120.0f }, { "mix", 50.0f } });
    pump(200);
    openEditor();
    pump(500);
    EXPECT_TRUE(events.empty()) << events.size() << " calls, the first for port " << events.front().port;
}

// Each declared default, read as a host reads it, is the parameter's own default to the last bit: a port the
// host never touched is never taken for a change.
TEST_F(EditorHost, DeclaredDefaultsReadBackAsTheParametersOwn)
{
    const auto declared = declaredDefaults();
    const auto own = pluginValues();
    for (const auto& p : contract::kLayout)
        EXPECT_EQ(declared.at(p.id), own.at(p.id)) << p.id;
}

// A state restored before the first block while the ports hold their declared defaults (a session saved before
// the plug-in had ports, or a host that connects default ports and then restores): every value survives the
// first blocks.
TEST_F(EditorHost, DefaultPortsDoNotUndoAStateRestoredFirst)
{
    std::map<std::string, float> away;
    for (const auto& p : contract::kLayout)
        away[p.id] = std::abs(p.defaultValue - p.end) < 1e-6f ? p.start : p.end;
    away["sx"] = 0.25f;
    away["m1x"] = 0.1f;
    restore(away);
    pump(200);
    const auto values = pluginValues();
    for (const auto& [id, value] : away)
        EXPECT_TRUE(near(values.at(id), value)) << id << " is " << values.at(id) << ", restored " << value;
}

// The host changes ports without telling the editor (as a host may, later): the plug-in takes each value it
// can, and the editor does not write the host's own values back to it.
TEST_F(EditorHost, PortValuesReachThePluginAndAreNotWrittenBack)
{
    openEditor();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* id;
        float set, held;
    };
    const Case cases[] = { { "size", 120, 120 },   { "mix", 50, 50 },       { "room", 3, 3 },
                           { "sx", 0.25f, 0.25f }, { "lowcut", 1e9f, 600 }, { "width", nan, 100 },
                           { "height", inf, 1.8f } };
    for (const auto& c : cases)
        ports[portOf(c.id) - kFirstParameterPort] = c.set;
    pump(1000);
    const auto values = pluginValues();
    for (const auto& c : cases)
        EXPECT_TRUE(values.count(c.id) && near(values.at(c.id), c.held))
            << c.id << " set to " << c.set << ": the plug-in holds " << (values.count(c.id) ? values.at(c.id) : nan);
    EXPECT_TRUE(events.empty()) << events.size() << " calls, the first for port " << events.front().port;
}

// A state restored in the plug-in while the editor is open: the host is told of each value that changed, and
// of nothing else.
TEST_F(EditorHost, AStateRestoredInThePluginIsWrittenToTheHost)
{
    openEditor();
    restore({ { "size", 120.0f }, { "sx", 0.25f }, { "mix", 100.0f } });
    pump(500);
    ASSERT_EQ(events.size(), 2u);
    for (const auto& e : events)
        EXPECT_EQ(e.kind, Event::write);
    EXPECT_TRUE(near(ports[portOf("size") - kFirstParameterPort], 120));
    EXPECT_TRUE(near(ports[portOf("sx") - kFirstParameterPort], 0.25f));
}

// A factory preset stepped to with the editor's ">" (at 250, 13 in the bar at 100 %): the preset grabs each
// parameter it sets (twice: it is set again a moment later), each value it changes is written inside a grab,
// and the host's values then match the plug-in's.
TEST_F(EditorHost, APresetSteppedInTheEditorIsWrittenInsideTouches)
{
    openEditor();
    xdotool("250 13 click 1");
    pump(1500);
    const auto values = pluginValues();
    size_t written = 0;
    for (const auto& [port, list] : eventsByPort())
    {
        const auto& p = contract::kLayout[port - kFirstParameterPort];
        EXPECT_TRUE(writesInsideGrabs(list)) << p.id;
        written += std::any_of(list.begin(), list.end(), [](const Event& e) { return e.kind == Event::write; });
        EXPECT_TRUE(near(ports[port - kFirstParameterPort], values.at(p.id)))
            << p.id << ": host " << ports[port - kFirstParameterPort] << ", plug-in " << values.at(p.id);
    }
    EXPECT_GE(written, 3u) << "the preset reached the host as " << events.size() << " calls";
}

// The source dragged in the room picture (the drum kit stands at 382, 305 at 100 %), then the editor closed
// before the mouse is let go: the lanes the drag grabbed are released.
TEST_F(EditorHost, ClosingTheEditorMidDragReleasesWhatItGrabbed)
{
    openEditor();
    xdotool("382 305 mousedown 1");
    pump(300);
    xdotool("420 330");
    pump(500);
    const auto sx = portOf("sx"), sy = portOf("sy");
    const auto byPort = eventsByPort();
    ASSERT_TRUE(byPort.count(sx) && byPort.count(sy)) << "the drag reached the host as " << events.size() << " calls";
    EXPECT_EQ(byPort.at(sx).front().kind, Event::grab);
    EXPECT_EQ(byPort.at(sx).back().kind, Event::write);

    closeEditor();
    xdotool("420 330 mouseup 1");
    for (const auto& [port, list] : eventsByPort())
        EXPECT_TRUE(writesInsideGrabs(list)) << contract::kLayout[port - kFirstParameterPort].id;
    run();
    EXPECT_TRUE(near(ports[sx - kFirstParameterPort], pluginValues().at("sx")));
}

// The source dragged twice before the host's next cycle: the host applies the first write late, after the second
// change, and then the second. The plug-in and the host end on the last place, and the drag never flicks back.
TEST_F(EditorHost, TheEditorsLastChangeWinsOverItsLateEcho)
{
    openEditor();
    xdotool("382 305 mousedown 1");
    idleOnly(200);
    xdotool("420 330");
    idleOnly(200);
    xdotool("460 350");
    idleOnly(200);
    const auto sx = portOf("sx") - kFirstParameterPort;
    const auto last = pluginValues().at("sx");
    ASSERT_GE(pendingWrites.size(), 2u) << "the two moves were not both written";
    // The host takes the first write alone, as at the end of one cycle, and runs.
    const auto later = std::vector<std::pair<uint32_t, float>>(pendingWrites.begin() + 1, pendingWrites.end());
    pendingWrites.resize(1);
    run();
    EXPECT_TRUE(near(pluginValues().at("sx"), last)) << "flicked back to " << pluginValues().at("sx");
    pendingWrites.insert(pendingWrites.end(), later.begin(), later.end());
    xdotool("460 350 mouseup 1");
    pump(500);
    EXPECT_TRUE(near(pluginValues().at("sx"), last)) << pluginValues().at("sx") << ", last " << last;
    EXPECT_TRUE(near(ports[sx], last)) << "host " << ports[sx] << ", last " << last;
}

// A host that refuses the editor's writes while a lane plays (automation on Play) and keeps the lane's value on
// the port: the host's value wins, so what plays is what the host shows, and the editor follows it.
TEST_F(EditorHost, AHostThatRefusesTheWriteKeepsItsValue)
{
    openEditor();
    const auto sx = portOf("sx") - kFirstParameterPort;
    ports[sx] = 0.63f; // the lane's value, which the host shows the editor too
    ui->port_event(editor, portOf("sx"), sizeof(float), 0, &ports[sx]);
    pump(200);
    ASSERT_TRUE(near(pluginValues().at("sx"), 0.63f));
    xdotool("250 13 click 1"); // the next preset moves the source
    const auto clicked = std::chrono::steady_clock::now();
    auto lastAway = clicked; // when the plug-in last played something other than the host's value
    auto refusing = [&](int milliseconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end)
        {
            idle->idle(editor);
            pendingWrites.clear();
            run();
            if (!near(pluginValues().at("sx"), 0.63f))
                lastAway = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    refusing(1500);
    EXPECT_TRUE(near(pluginValues().at("sx"), 0.63f)) << "plays " << pluginValues().at("sx") << ", the host shows 0.63";
    // The host's value wins within its quarter of a second, once: the preset is not played against it again (a
    // second round would end some 600 ms after the click).
    const auto away = std::chrono::duration_cast<std::chrono::milliseconds>(lastAway - clicked).count();
    EXPECT_LT(away, 450) << "the preset's value still played " << away << " ms after the click";
}

// A host that shows the editor without ever running the plug-in (Audacity's effect dialog) and gives it its
// settings, then its defaults, through port events only: the plug-in takes each, also after a preset chosen in
// the editor was written to the host (which never sends it back), and writes none of the host's values back.
TEST_F(EditorHost, PortEventsReachAPluginThatNeverRuns)
{
    openEditor();
    idleOnly(700); // from here on the host runs the plug-in no more
    auto send = [&](const char* id, float value) {
        ports[portOf(id) - kFirstParameterPort] = value;
        ui->port_event(editor, portOf(id), sizeof(float), 0, &ports[portOf(id) - kFirstParameterPort]);
    };
    const std::pair<const char*, float> settings[] = { { "room", 4 }, { "size", 114 }, { "sx", 0.566f } };
    auto expectHeld = [&](const char* when) {
        const auto values = pluginValues();
        for (const auto& [id, value] : settings)
            EXPECT_TRUE(near(values.at(id), value)) << id << " is " << values.at(id) << " " << when;
    };
    for (const auto& [id, value] : settings)
        send(id, value);
    idleOnly(300);
    expectHeld("after the host's settings");
    EXPECT_TRUE(pendingWrites.empty()) << pendingWrites.size() << " writes back to the host";

    xdotool("250 13 click 1"); // the next preset, written to the host
    idleOnly(500);
    for (const auto& [id, value] : settings)
        send(id, value);
    idleOnly(300);
    expectHeld("after the host's settings came again, following a preset of the editor's");

    const auto defaults = declaredDefaults();
    for (const auto& [id, value] : settings)
        send(id, defaults.at(id));
    idleOnly(300);
    const auto values = pluginValues();
    for (const auto& [id, value] : settings)
        EXPECT_TRUE(near(values.at(id), defaults.at(id))) << id << " is " << values.at(id) << " after the defaults";
}

// A click on the source that moves nothing: the host hears nothing of it, neither a value nor a grab (Qtractor
// marked its session modified).
TEST_F(EditorHost, AClickThatChangesNothingTellsTheHostNothing)
{
    openEditor();
    xdotool("382 305 click 1");
    pump(500);
    EXPECT_TRUE(events.empty()) << events.size() << " calls, the first for port " << events.front().port;
}

int main(int argc, char** argv) { return runLv2Tests(argc, argv); }
