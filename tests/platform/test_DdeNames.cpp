/*
 * Checks how executable names and topics become D-Bus names. ddeBusName puts the executable name
 * after the fixed prefix "org.kelvano.dde.". Each character that is not an ASCII letter, digit or
 * underscore becomes "_", and a leading "_" is added when the result would start with a digit or
 * be empty. ddeObjectPath applies the same rules to a topic under "/org/kelvano/dde/".
 * DdeServerConv takes its bus name from the executable and its object path from its topic.
 */
#include <gtest/gtest.h>

#include <QString>

#include "platform/DdeServer.h"

namespace {

// The executable is a UTF-16 literal, so a character outside the BMP arrives as a surrogate pair,
// yet the table expects one "_" for it, not two.
struct NameCase {
    const char16_t *executable;
    const char *busName;
};

class DdeBusNameTest : public ::testing::TestWithParam<NameCase> {};

} // namespace

TEST_P(DdeBusNameTest, SanitisesTheExecutableName)
{
    const NameCase &c = GetParam();
    // Converting to std::string lets gtest compare with the narrow literal and print both names
    // when they differ.
    EXPECT_EQ(ddeBusName(QString::fromUtf16(c.executable)).toStdString(), c.busName);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DdeBusNameTest,
    ::testing::Values(NameCase{u"kelvano", "org.kelvano.dde.kelvano"},
                      NameCase{u"kelvano-quarno", "org.kelvano.dde.kelvano_quarno"},
                      NameCase{u"kelvano-vesk", "org.kelvano.dde.kelvano_vesk"},
                      NameCase{u"Kelvano_2", "org.kelvano.dde.Kelvano_2"},
                      NameCase{u"9lives", "org.kelvano.dde._9lives"},
                      NameCase{u"0", "org.kelvano.dde._0"},
                      NameCase{u"_9", "org.kelvano.dde._9"},
                      NameCase{u"my radio.v2", "org.kelvano.dde.my_radio_v2"},
                      NameCase{u"a..b", "org.kelvano.dde.a__b"},
                      NameCase{u"-kelvano", "org.kelvano.dde._kelvano"},
                      // One "_" for each character, also outside ASCII and the BMP.
                      NameCase{u"k\u00e9lvano", "org.kelvano.dde.k_lvano"},
                      NameCase{u"k\U0001F4FBv", "org.kelvano.dde.k_v"},
                      // A bus name element may not be empty.
                      NameCase{u"", "org.kelvano.dde._"}));

TEST(DdeNames, ObjectPathFromTheTopic)
{
    EXPECT_EQ(ddeObjectPath(QStringLiteral("Kelvano")), QStringLiteral("/org/kelvano/dde/Kelvano"));
    EXPECT_EQ(ddeObjectPath(QStringLiteral("My topic/2")), QStringLiteral("/org/kelvano/dde/My_topic_2"));
    EXPECT_EQ(ddeObjectPath(QStringLiteral("1st")), QStringLiteral("/org/kelvano/dde/_1st"));
}

TEST(DdeNames, ConversationUsesTheNames)
{
    // The topic does not come from the executable name: "kelvano-quarno" still gives the topic
    // "Kelvano", and the object path follows the topic, not the bus name.
    DdeServerConv conv(QStringLiteral("kelvano-quarno"));
    EXPECT_EQ(conv.topic(), QStringLiteral("Kelvano"));
    EXPECT_EQ(conv.busName(), QStringLiteral("org.kelvano.dde.kelvano_quarno"));
    EXPECT_EQ(conv.objectPath(), QStringLiteral("/org/kelvano/dde/Kelvano"));
}
