#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "app/Startup.h"
#include "platform/AppPaths.h"
#include "platform/PortIO.h"

namespace {
// Answers only the probe; any port access would be a fault here.
class ProbeOnlyPorts : public PortIO {
public:
    explicit ProbeOnlyPorts(bool granted) : granted_(granted) {}
    bool grant(uint16_t, uint16_t) override { return granted_; }
    bool probeAccess() override
    {
        ++probes;
        return granted_;
    }
    uint8_t in(uint16_t port) override { throw PortAccessDenied(port); }
    void out(uint16_t port, uint8_t) override { throw PortAccessDenied(port); }
    void wait(int) override {}
    int probes = 0;

private:
    bool granted_;
};

// A settings file with the given text; no text = no file at all.
class SettingsFile {
public:
    explicit SettingsFile(const char *text)
    {
        path_ = dir_.filePath("Kelvano.ini");
        if (text) {
            QFile f(path_);
            if (f.open(QIODevice::WriteOnly))
                f.write(text);
        }
    }
    QString path() const { return path_; }

private:
    QTemporaryDir dir_;
    QString path_;
};

struct HardwareCase {
    const char *ini;        // settings file text, nullptr = no file
    int hardware;           // as start-up reads it
    bool needsPorts;        // the configured card is an ISA card
};

const HardwareCase kHardwareCases[] = {
    {nullptr, 0, false},
    {"[Configuration]\r\nPort=1\r\n", 0, false},
    {"[Configuration]\r\nHardware=0\r\n", 0, false},
    {"[Configuration]\r\nHardware=1\r\n", 1, true},
    {"[Configuration]\r\nHardware=2\r\n", 2, true},
    {"[Configuration]\r\nHardware=3\r\n", 3, false},
    {"[Configuration]\r\nHardware=4\r\n", 4, false},
    {"[Configuration]\r\nHardware=5\r\n", 5, false},
    {"[Configuration]\r\nHardware=6\r\n", 6, false},
    {"[Configuration]\r\nHardware=7\r\n", 7, true},
    {"[Configuration]\r\nHardware=8\r\n", 8, true},
    {"[Configuration]\r\nHardware=9\r\n", 9, true},
    {"[Configuration]\r\nHardware=10\r\n", 10, true},
    {"[Configuration]\r\nHardware=11\r\n", 1, true},     // past the models: the first ISA card
    {"[Configuration]\r\nHardware=-1\r\n", 1, true},
    {"[Configuration]\r\nHardware=abc\r\n", 0, false},   // not a number: the default
    {"[Configuration]\r\nHardware=4x\r\n", 0, false},
    {"[Configuration]\r\nHardware=\r\n", 0, false},
    {"[Configuration]\r\nHardware=99999999999\r\n", 0, false},
    {"[configuration]\nhardware = 8 \n", 8, true},       // names ignore case, values are trimmed
    {"[Other]\nHardware=8\n[Configuration]\nHardware=4\n", 4, false},
    {"\xff\xfe garbage\n[Configuration]\nHardware=7\n", 7, true},
};

class PortDriverDecision : public ::testing::TestWithParam<std::tuple<HardwareCase, bool>> {};
}

TEST_P(PortDriverDecision, NoticeOnlyForAnIsaCardWithoutPortAccess)
{
    const HardwareCase c = std::get<0>(GetParam());
    const bool granted = std::get<1>(GetParam());
    SettingsFile ini(c.ini);
    ProbeOnlyPorts ports(granted);

    EXPECT_EQ(ReadConfiguredHardware(ini.path()), c.hardware);
    EXPECT_EQ(ConfiguredCardNeedsPortIO(ini.path()), c.needsPorts);

    setGiveIOPresent(!granted);  // the probe must set it either way
    const PortDriverVerdict v = ProbeGiveIO(ports, ini.path());
    EXPECT_EQ(ports.probes, 1);
    EXPECT_EQ(GiveIOPresent(), granted);
    EXPECT_EQ(v, c.needsPorts && !granted ? PortDriverVerdict::ShowGiveIOAndEnd : PortDriverVerdict::Start);
    setGiveIOPresent(false);
}

INSTANTIATE_TEST_SUITE_P(HardwareByAccess, PortDriverDecision,
                         ::testing::Combine(::testing::ValuesIn(kHardwareCases), ::testing::Bool()));

TEST(StartupSettings, HideIconsIsReadFromTheConfiguration)
{
    EXPECT_FALSE(ReadHideIconsSetting(SettingsFile(nullptr).path()));
    EXPECT_TRUE(ReadHideIconsSetting(SettingsFile("[Configuration]\nHideIcons=1\n").path()));
    EXPECT_TRUE(ReadHideIconsSetting(SettingsFile("[Configuration]\nHideIcons=-3\n").path()));
    EXPECT_FALSE(ReadHideIconsSetting(SettingsFile("[Configuration]\nHideIcons=0\n").path()));
    EXPECT_FALSE(ReadHideIconsSetting(SettingsFile("[Configuration]\nHideIcons=yes\n").path()));
}

TEST(StartupWords, NoMenuIconsComparesTheFirstTwelveCharactersUpperCased)
{
    const struct {
        QStringList params;
        bool expected;
    } cases[] = {
        {{}, false},
        {{"\\NOMENUICONS"}, true},
        {{"\\nomenuicons"}, true},
        {{"\\NoMenuIcons"}, true},
        {{"TUNE 98.5", "\\NOMENUICONSPLEASE"}, true},
        {{"\\NOMENUICON"}, false},
        {{"NOMENUICONS"}, false},
        {{"/NOMENUICONS"}, false},
        {{" \\NOMENUICONS"}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoMenuIconsRequested(c.params), c.expected) << c.params.join(' ').toStdString();
}

TEST(StartupWords, ConfigureComparesTheFirstTenCharactersUpperCased)
{
    EXPECT_TRUE(HasConfigureSwitch({"\\configure"}));
    EXPECT_TRUE(HasConfigureSwitch({"\\MUTE", "\\CONFIGURENOW"}));
    EXPECT_FALSE(HasConfigureSwitch({"\\CONFIG"}));
    EXPECT_FALSE(HasConfigureSwitch({"CONFIGURE"}));

    const StartOptions o = ReadStartOptions({"\\Configure", "\\MUTE"});
    EXPECT_TRUE(o.configure);
    EXPECT_FALSE(o.noMenuIcons);
    EXPECT_EQ(o.params, QStringList({"\\Configure", "\\MUTE"}));
}

TEST(StartupGuard, RefusedPortAccessWhileCreatingIsTheNoticeCase)
{
    QString why;
    EXPECT_EQ(RunGuarded([] { throw PortAccessDenied(0x30c); }, &why), CreationOutcome::PortAccessRefused);
    EXPECT_TRUE(why.contains("30c"));
}

TEST(StartupGuard, OtherFailuresEndWithTheirText)
{
    QString why;
    EXPECT_EQ(RunGuarded([] { throw std::runtime_error("no memory for presets"); }, &why),
              CreationOutcome::Failed);
    EXPECT_EQ(why, "no memory for presets");
    EXPECT_EQ(RunGuarded([] { throw 42; }, &why), CreationOutcome::Failed);
    EXPECT_FALSE(why.isEmpty());
}

TEST(StartupGuard, ACreationWithoutFailureGoesOn)
{
    bool ran = false;
    EXPECT_EQ(RunGuarded([&] { ran = true; }), CreationOutcome::Created);
    EXPECT_TRUE(ran);
}

TEST(StartupWords, ProbePortsIsRecognisedAnywhereOnTheCommandLine)
{
    char prog[] = "kelvano", probe[] = "--probe-ports", other[] = "\\MUTE", near[] = "--probe-port";
    char *a1[] = {prog, probe, nullptr};
    char *a2[] = {prog, other, probe, nullptr};
    char *a3[] = {prog, other, near, nullptr};
    char *a4[] = {probe, nullptr};  // the program name itself does not count
    EXPECT_TRUE(IsProbePortsRequest(2, a1));
    EXPECT_TRUE(IsProbePortsRequest(3, a2));
    EXPECT_FALSE(IsProbePortsRequest(3, a3));
    EXPECT_FALSE(IsProbePortsRequest(1, a4));
}
