// The display table the launcher shows: which drivers and devices are kept, how the modes are
// ordered, how long names are cut, and what ends or skips a driver.
#include "render/DisplayEnumerator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fake/FakeGraphicsSystem.h"

namespace {

// Name and description get different texts, so a mix-up of the two shows. A guidId of 0 leaves the
// GUID settings of the default driver alone, which the tests use for the primary display; other
// ids give GUIDs that differ in their first field.
FakeDriverProfile Driver(const std::string& description, uint32_t guidId = 0) {
    FakeDriverProfile d = FakeDefaultDriver();
    d.description = description;
    d.name = "name of " + description;
    if (guidId != 0) {
        d.hasGuid = true;
        d.guid = GUID{guidId, 0x1234, 0x5678, {1, 2, 3, 4, 5, 6, 7, 8}};
    }
    return d;
}

// Reads the global table that Enumerate fills, in slot order.
std::vector<std::string> ListedDescriptions() {
    std::vector<std::string> names;
    for (int i = 0; i < DisplayDriverCount; ++i) names.push_back(DisplayDrivers[i].description);
    return names;
}

// Follows the linked list to its null end. Call it while the enumerator is alive, since the
// enumerator frees its mode lists when it is destroyed.
std::vector<std::string> Modes(const DisplayDriverInfo& driver) {
    std::vector<std::string> modes;
    for (const DisplayModeInfo* m = driver.modes; m; m = m->next) {
        modes.push_back(std::to_string(m->width) + "x" + std::to_string(m->height) + "x" +
                        std::to_string(m->bitDepth));
    }
    return modes;
}

struct ModeCase {
    const char* title;
    // In the order the fake reports them; a fourth value of true stands for a mode reported
    // without a description.
    std::vector<FakeModeProfile> reported;
    std::vector<std::string> listed;
};

// The expected lists all ascend by height, and modes of equal height keep the order they were
// reported in. That is why 640x480, reported after 800x480, stays behind it although it is
// narrower, and why 32 bits may come before 16.
TEST(DisplayEnumerator, OrdersModesBySizeKeepingTheOrderOfEqualSizes) {
    const ModeCase cases[] = {
        {"descending sizes",
         {{1024, 768, 16}, {800, 600, 16}, {640, 480, 16}},
         {"640x480x16", "800x600x16", "1024x768x16"}},
        {"same size, two depths", {{640, 480, 16}, {640, 480, 32}}, {"640x480x16", "640x480x32"}},
        {"same size, deeper first", {{640, 480, 32}, {640, 480, 16}}, {"640x480x32", "640x480x16"}},
        {"lower mode first stays in front",
         {{640, 400, 16}, {640, 480, 16}},
         {"640x400x16", "640x480x16"}},
        {"lower mode later goes in front",
         {{640, 480, 16}, {640, 400, 16}},
         {"640x400x16", "640x480x16"}},
        {"depth by depth",
         {{640, 480, 16},
          {800, 600, 16},
          {1024, 768, 16},
          {640, 480, 32},
          {800, 600, 32},
          {1024, 768, 32}},
         {"640x480x16", "640x480x32", "800x600x16", "800x600x32", "1024x768x16", "1024x768x32"}},
        {"wider but not higher goes behind",
         {{800, 480, 16}, {640, 480, 16}},
         {"800x480x16", "640x480x16"}},
        {"missing description stops the modes",
         {{800, 600, 16}, {0, 0, 0, true}, {640, 480, 16}},
         {"800x600x16"}},
        {"no modes", {}, {}},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.title);
        FakeDriverProfile d = Driver("adapter");
        d.modes = c.reported;
        FakeGraphicsSystem fake({d});
        CDisplayEnumerator enumerator(fake);
        EXPECT_TRUE(enumerator.Enumerate());
        // The driver is listed even with an empty or broken-off mode list; modes do not decide
        // whether it is kept.
        ASSERT_EQ(DisplayDriverCount, 1);
        EXPECT_EQ(Modes(DisplayDrivers[0]), c.listed);
    }
}

struct DeviceCase {
    const char* title;
    std::vector<FakeDeviceProfile> devices;
    std::vector<std::string> kept;  // device names; empty: the driver is not listed
};

// A driver holds up to four devices, and the emulation device takes none of those places: in the
// last case C and D still get the third and fourth, and E is dropped.
TEST(DisplayEnumerator, KeepsUsableDevicesOnlyAndDriversThatHaveOne) {
    const FakeDeviceProfile rgb = FakeRgbEmulationDevice();
    const auto hal = [](const char* name) { return FakeHalDevice(name); };
    const DeviceCase cases[] = {
        {"only the emulation device", {rgb}, {}},
        {"no device at all", {}, {}},
        {"emulation device between two others", {hal("A"), rgb, hal("B")}, {"A", "B"}},
        {"five usable devices",
         {hal("A"), hal("B"), rgb, hal("C"), hal("D"), hal("E")},
         {"A", "B", "C", "D"}},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.title);
        FakeDriverProfile d = Driver("adapter");
        d.devices = c.devices;
        FakeGraphicsSystem fake({d});
        CDisplayEnumerator enumerator(fake);
        enumerator.Enumerate();
        // With no device kept there is no slot to look into, so the checks below are skipped.
        if (c.kept.empty()) {
            EXPECT_EQ(DisplayDriverCount, 0);
            continue;
        }
        ASSERT_EQ(DisplayDriverCount, 1);
        std::vector<std::string> names;
        for (int i = 0; i < DisplayDrivers[0].deviceCount; ++i) {
            names.push_back(DisplayDrivers[0].devices[i].name);
            EXPECT_EQ(DisplayDrivers[0].devices[i].desc.deviceGUID, IID_IDirect3DHALDevice);
            EXPECT_EQ(DisplayDrivers[0].devices[i].desc.dwMaxTextureWidth, 2048u);
        }
        EXPECT_EQ(names, c.kept);
        // Checked while the enumerator still exists, so the interfaces must be released by
        // Enumerate itself and not by the destructor.
        EXPECT_EQ(fake.LiveObjects(), 0);
    }
}

// Three outcomes are told apart: a driver that cannot be created is passed over, one without
// Direct3D ends the whole enumeration, and a full table ends it too.
TEST(DisplayEnumerator, SkipsUncreatableDriversAndStopsAtOneWithout3D) {
    struct Case {
        const char* title;
        std::vector<FakeDriverProfile> drivers;
        std::vector<std::string> listed;
        int creations;  // DirectDrawCreateEx calls
    };
    FakeDriverProfile broken = Driver("broken", 2);
    broken.canCreate = false;
    FakeDriverProfile no3D = Driver("no 3D", 3);
    no3D.hasDirect3D = false;
    FakeDriverProfile onlyRgb = Driver("only RGB", 4);
    onlyRgb.devices = {FakeRgbEmulationDevice()};
    // The creation count shows what the list alone cannot. A skipped driver still costs an
    // attempt, so broken plus two good ones make 3, while the driver after the one without 3D, or
    // after two stored ones, is not created at all.
    const Case cases[] = {
        {"uncreatable first",
         {broken, Driver("primary"), Driver("second", 5)},
         {"primary", "second"},
         3},
        {"no 3D ends the enumeration",
         {Driver("primary"), no3D, Driver("after", 6)},
         {"primary"},
         2},
        {"no 3D first leaves nothing", {no3D, Driver("after", 6)}, {}, 1},
        {"a driver without usable devices takes no slot",
         {onlyRgb, Driver("a", 7), Driver("b", 8)},
         {"a", "b"},
         3},
        {"a third driver is not stored",
         {Driver("a"), Driver("b", 7), Driver("c", 8)},
         {"a", "b"},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        FakeGraphicsSystem fake(c.drivers);
        CDisplayEnumerator enumerator(fake);
        // Success does not mean that something was found: the result is true even where the list
        // stays empty.
        EXPECT_TRUE(enumerator.Enumerate());
        EXPECT_EQ(ListedDescriptions(), c.listed);
        EXPECT_EQ(fake.Log().Count("DirectDrawCreateEx"), c.creations);
        EXPECT_EQ(fake.LiveObjects(), 0) << "every display object and 3D interface released";
    }
}

TEST(DisplayEnumerator, RecordsGuidNamesAndCaps) {
    FakeDriverProfile primary = Driver("Primary Display");
    primary.hardwareCaps.dwCaps2 = DDCAPS2_CANRENDERWINDOWED;
    FakeDriverProfile second = Driver("Second Display", 0xABCD);
    second.hardwareCaps.dwCaps2 = 0;
    FakeGraphicsSystem fake({primary, second});
    CDisplayEnumerator enumerator(fake);
    enumerator.Enumerate();

    ASSERT_EQ(DisplayDriverCount, 2);
    // A null pointer stands for the primary display. The other entry must point at the GUID copy
    // in its own slot, so that the pointer stays valid once the enumeration callback has returned.
    EXPECT_EQ(DisplayDrivers[0].guidPointer, nullptr);
    ASSERT_EQ(DisplayDrivers[1].guidPointer, &DisplayDrivers[1].guid);
    EXPECT_EQ(DisplayDrivers[1].guid, second.guid);
    EXPECT_STREQ(DisplayDrivers[1].name, "name of Second Display");
    EXPECT_EQ(DisplayDrivers[0].hardwareCaps.dwCaps2, DDCAPS2_CANRENDERWINDOWED);
    EXPECT_EQ(DisplayDrivers[1].hardwareCaps.dwCaps2, 0u);
    // DirectDraw expects the caller to fill in dwSize before GetCaps. The log line further down
    // shows that both structures already had their size at the time of the call.
    EXPECT_EQ(DisplayDrivers[0].hardwareCaps.dwSize, 380u);
    EXPECT_EQ(DisplayDrivers[0].emulationCaps.dwSize, 380u);
    EXPECT_TRUE(fake.Log().Contains("GetCaps(380, 380)"));
    // No flags and no filter description: the driver is asked for all its modes.
    EXPECT_TRUE(fake.Log().Contains("EnumDisplayModes(0x0, null)"));
}

TEST(DisplayEnumerator, CutsNamesToThirtyNineCharacters) {
    const std::string n39(39, 'x');
    const struct {
        std::string given;
        std::string kept;
    } cases[] = {{"", ""}, {n39, n39}, {n39 + "y", n39}, {n39 + std::string(60, 'z'), n39}};
    // The lengths are 0, 39, 40 and 99: empty, an exact fit, one too many and far too many.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.size());
        FakeDriverProfile d = FakeDefaultDriver();
        d.name = c.given;
        d.description = c.given;
        d.devices = {FakeHalDevice(c.given, c.given)};
        FakeGraphicsSystem fake({d});
        CDisplayEnumerator enumerator(fake);
        enumerator.Enumerate();
        ASSERT_EQ(DisplayDriverCount, 1);
        // Building a string from the array reads up to the terminator, so a cut that left no
        // terminator behind the 39 characters would show up here as well.
        EXPECT_EQ(std::string(DisplayDrivers[0].name), c.kept);
        EXPECT_EQ(std::string(DisplayDrivers[0].description), c.kept);
        EXPECT_EQ(std::string(DisplayDrivers[0].devices[0].name), c.kept);
        EXPECT_EQ(std::string(DisplayDrivers[0].devices[0].description), c.kept);
    }
}

// A driver whose device enumeration reports devices and then fails is not kept, and its
// devices must not turn up under the driver that takes the slot after it.
TEST(DisplayEnumerator, DriverNotKeptLeavesNoDevicesBehind) {
    FakeDriverProfile failing = Driver("failing");
    failing.devices = {FakeHalDevice("left over")};
    failing.enumDevicesResult = DDERR_GENERIC;
    FakeDriverProfile good = Driver("good", 9);
    good.devices = {FakeHalDevice("mine")};
    // The failing driver has to come first, so that the good one takes over the very slot it had
    // begun to fill. A device count that was not reset would then give 2, with "left over" in
    // front.
    FakeGraphicsSystem fake({failing, good});
    CDisplayEnumerator enumerator(fake);
    enumerator.Enumerate();

    ASSERT_EQ(ListedDescriptions(), std::vector<std::string>{"good"});
    ASSERT_EQ(DisplayDrivers[0].deviceCount, 1);
    EXPECT_STREQ(DisplayDrivers[0].devices[0].name, "mine");
}

TEST(DisplayEnumerator, NewEnumeratorEmptiesTheTableAndTheSelection) {
    FakeGraphicsSystem fake;
    {
        // The inner scope destroys the first enumerator before the second is built, so the two do
        // not share the global table.
        CDisplayEnumerator first(fake);
        first.Enumerate();
        ASSERT_EQ(DisplayDriverCount, 1);
        // Values other than 0, so that the reset checked below can be seen.
        SelectedDriver = 1;
        SelectedDevice = 3;
    }
    EXPECT_EQ(DisplayDrivers[0].modes, nullptr) << "the enumerator frees its mode lists";
    FakeGraphicsSystem none(std::vector<FakeDriverProfile>{});
    // The checks come before Enumerate because the constructor alone must empty the table and the
    // selection. Code that keeps a selection has to save it before it creates a new enumerator.
    CDisplayEnumerator second(none);
    EXPECT_EQ(DisplayDriverCount, 0);
    EXPECT_EQ(SelectedDriver, 0);
    EXPECT_EQ(SelectedDevice, 0);
    EXPECT_EQ(DisplayDrivers[0].deviceCount, 0);
    // With no drivers to report, the table stays empty after a full run too.
    second.Enumerate();
    EXPECT_EQ(DisplayDriverCount, 0);
}

}  // namespace
