// The content table of the sample data read by the server's refusal text (which content a
// refused player is told of, in which language, and how long the text may be) and by the
// profile's installed content.
#include "MountedData.h"

#include "GUI/cLocKit.h"
#include "MMultiPlayer.h"
#include "MPlayerProfile.h"

#include <memory>
#include <string>

using namespace SampleData;

namespace {

class DLCTable : public MountedScriptData {
protected:
    void SetUp() override
    {
        MountedScriptData::SetUp();
        m_Kit = std::make_unique<Orn::cLocKit>();
        m_Kit->Set("globals.dlcjap_english", u"The Pacific campaign");
        m_Kit->Set("globals.dlcjap_french", u"La campagne du Pacifique");
        m_Kit->Set("globals.dlcusa_english", u"The Atlantic campaign");
        m_Kit->Set("globals.dlcpack_english", std::u16string(120, u'x'));
    }
    void TearDown() override
    {
        m_Kit.reset();
        MountedScriptData::TearDown();
    }
    static std::u16string Text(uint64_t missing, const char* language)
    {
        const Orn::tString<unsigned short> text = MMultiPlayer::DLCFailText(missing, language);
        return std::u16string(text.GetUTF16(), text.GetLength());
    }
    std::unique_ptr<Orn::cLocKit> m_Kit;
};

TEST_F(DLCTable, MissingBitsNameTheirContentInTheLanguageOrEnglish)
{
    struct Case {
        uint64_t missing;
        const char* language;
        std::u16string text;
    };
    const Case cases[] = {
        {1, "english", u"The Pacific campaign"},
        {1, "french", u"La campagne du Pacifique"},
        {1, "german", u"The Pacific campaign"},      // no German text: English
        {1, "|.Injected", u"The Pacific campaign"},  // not a plain word: English
        {2, "english", u"The Atlantic campaign"},    // the single-content entry, not the pack
        {3, "english", std::u16string(90, u'x') + u"..."},  // the pack that holds both
        {uint64_t(1) << 40, "english", u""},         // no content has the bit
        {0, "english", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.missing, c.language), c.text) << c.missing << " " << c.language;
}

TEST_F(DLCTable, LongTextsAreCutToNinetyAndAnEllipsis)
{
    m_Kit->Set("globals.dlcjap_english", std::u16string(100, u'a'));
    EXPECT_EQ(Text(1, "english").size(), 100u);  // 100 stays
    m_Kit->Set("globals.dlcjap_english", std::u16string(101, u'a'));
    EXPECT_EQ(Text(1, "english"), std::u16string(90, u'a') + u"...");
}

} // namespace

namespace {

TEST_F(DLCTable, AProfilesContentIsEveryEntryOfTheTable)
{
    MPlayerProfile profile;
    profile.m_ContentNames.emplace_back("stale");
    profile.m_ContentMask = uint64_t(1) << 50;
    profile.SetDLCVariables();
    ASSERT_EQ(profile.m_ContentNames.size(), 3u);
    EXPECT_TRUE(profile.IsDLCUnlock(MPlayerProfile::Text("dlcusa")));
    EXPECT_FALSE(profile.IsDLCUnlock(MPlayerProfile::Text("stale")));
    EXPECT_EQ(profile.m_ContentMask, 3u) << "the union of every entry's bits, the old ones gone";
}

} // namespace
