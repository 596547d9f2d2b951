// The recently-used-files list: its one-step bound, exact comparisons, storage slots and INI form.
#include "QStringPrinter.h"
#include "TestSupport.h"

#include <Morvel.Errors.h>
#include <Morvel.MRU.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// File names of all entries in list order, oldest first, for whole-list comparisons.
QStringList FileNames(const TMVMRU &mru)
{
    QStringList names;
    for (int i = 0; i < mru.Count(); ++i)
        names << mru.Items(i)->FileName();
    return names;
}

// Captions of all entries in list order.
QStringList Captions(const TMVMRU &mru)
{
    QStringList captions;
    for (int i = 0; i < mru.Count(); ++i)
        captions << mru.Items(i)->Caption();
    return captions;
}

// Distinct sample names: File(3) is '/data/f3.mvcfg'.
QString File(int i)
{
    return QStringLiteral("/data/f%1.mvcfg").arg(i);
}

// A list with MaxCount max holding /data/f0.mvcfg .. /data/f<count-1>.mvcfg, oldest first.
std::unique_ptr<TMVMRU> MakeList(int max, int count)
{
    // Every entry gets an empty caption, so in these lists only file names tell entries apart.
    auto mru = std::make_unique<TMVMRU>(max);
    for (int i = 0; i < count; ++i)
        mru->Add(QString(), File(i));
    return mru;
}

// Inclusive range: Files(1, 3) is f1, f2 and f3.
QStringList Files(int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << File(i);
    return names;
}

TEST(MVMRUItem, ConstructorsSetCaptionAndFileName)
{
    // The one-argument constructor sets only the caption; the file name stays empty.
    EXPECT_EQ(TMVMRUItem(QStringLiteral("c")).FileName(), QString());
    const TMVMRUItem item(QStringLiteral("c"), QStringLiteral("/x"));
    EXPECT_EQ(item.Caption(), QStringLiteral("c"));
    EXPECT_EQ(item.FileName(), QStringLiteral("/x"));
}

TEST(MVMRU, DefaultBoundIsFiveAndListStartsEmpty)
{
    TMVMRU mru;
    EXPECT_EQ(mru.MaxCount(), 5);
    EXPECT_EQ(mru.Count(), 0);
    EXPECT_EQ(TMVMRU(10).MaxCount(), 10);
}

TEST(MVMRU, AddToFullListDropsTheOldest)
{
    // Ten entries with bound 10: File(10) goes to the end and f0, the oldest at index 0, drops
    // out, which leaves f1..f10.
    auto mru = MakeList(10, 10);
    EXPECT_TRUE(mru->Add(QString(), File(10)));
    EXPECT_EQ(FileNames(*mru), Files(1, 10));
}

TEST(MVMRU, AddOfPresentEntryAnswersFalseAndMovesNothing)
{
    auto mru = MakeList(10, 3);
    // An entry with the same caption and file name is already listed: Add answers false and does
    // not move it to the end.
    EXPECT_FALSE(mru->Add(QString(), File(0)));
    EXPECT_EQ(FileNames(*mru), Files(0, 2));
}

TEST(MVMRU, AddComparesCaptionAndFileNameExactly)
{
    auto mru = MakeList(10, 1);
    // Same file under another caption, another letter case, or a doubled slash: all new entries.
    EXPECT_TRUE(mru->Add(QStringLiteral("other"), File(0)));
    EXPECT_TRUE(mru->Add(QString(), QStringLiteral("/DATA/f0.mvcfg")));
    EXPECT_TRUE(mru->Add(QString(), QStringLiteral("/data//f0.mvcfg")));
    EXPECT_EQ(mru->Count(), 4);
    // Each of the three was appended as an entry of its own after the original, in call order.
    EXPECT_EQ(Captions(*mru), (QStringList{QString(), QStringLiteral("other"), QString(), QString()}));
}

TEST(MVMRU, AddOfEmptyFileNameAddsNothingButStillMakesRoom)
{
    auto notFull = MakeList(10, 3);
    // Add answers true for an empty file name yet appends nothing; on a full list it still drops
    // the oldest first, so three entries become two.
    EXPECT_TRUE(notFull->Add(QString(), QString()));
    EXPECT_EQ(FileNames(*notFull), Files(0, 2));

    auto full = MakeList(3, 3);
    EXPECT_TRUE(full->Add(QString(), QString()));
    EXPECT_EQ(FileNames(*full), Files(1, 2));
}

TEST(MVMRU, BoundIsEnforcedOneStepAtATime)
{
    auto mru = MakeList(10, 6);
    // Lowering the bound trims nothing at once; the count stays 6.
    mru->SetMaxCount(3);
    EXPECT_EQ(mru->Count(), 6);
    // Each add drops just one entry before appending, so the list stays at 6 instead of shrinking
    // to 3: f0 goes and f6 comes.
    mru->Add(QString(), File(6));
    EXPECT_EQ(FileNames(*mru), Files(1, 6));
    mru->AddFileName(File(7));
    EXPECT_EQ(FileNames(*mru), Files(2, 7));
}

// A bound below 1 (only a damaged settings file gives one) must not make adding fail.
TEST(MVMRU, BoundBelowOneOnEmptyListStillAdds)
{
    for (int max : {0, -1}) {
        TMVMRU mru(max);
        EXPECT_TRUE(mru.Add(QString(), File(0)));
        mru.AddFileName(File(1));
        // With bound 0 or -1 the first Add still appends to the empty list; the second add drops
        // f0 before appending, which leaves only f1.
        EXPECT_EQ(FileNames(mru), Files(1, 1)) << max;
    }
}

TEST(MVMRU, AddFileNameCaptionIsTheNameWithoutExtension)
{
    // The caption is the name after the last slash with its last extension cut:
    // 'lessons.final.mvcfg' gives 'lessons.final', '.profile' gives an empty caption, and the dot
    // in the folder 'u.d' does not count.
    const struct {
        const char *fileName;
        const char *caption;
    } cases[] = {
        {"/home/u/lessons.final.mvcfg", "lessons.final"},
        {"/home/u/notes", "notes"},
        {"/home/u/.profile", ""},
        {"plain.mvcfg", "plain"},
        {"/home/u.d/noext", "noext"},
        {"", ""},
    };
    for (const auto &c : cases) {
        TMVMRU mru(10);
        mru.AddFileName(QString::fromUtf8(c.fileName));
        // Unlike Add, AddFileName appends even an empty file name, as the empty row shows.
        ASSERT_EQ(mru.Count(), 1) << c.fileName;
        EXPECT_EQ(mru.Items(0)->Caption(), QString::fromUtf8(c.caption)) << c.fileName;
        EXPECT_EQ(mru.Items(0)->FileName(), QString::fromUtf8(c.fileName));
    }
}

TEST(MVMRU, AddFileNameIgnoresListedFileUnderAnyCaption)
{
    TMVMRU mru(10);
    mru.Add(QStringLiteral("caption"), File(0));
    // AddFileName compares file names only: File(0) is already listed under 'caption', so nothing
    // is added.
    mru.AddFileName(File(0));
    EXPECT_EQ(mru.Count(), 1);

    // The first empty name is appended; the second is then found already listed and ignored.
    mru.AddFileName(QString());
    mru.AddFileName(QString());
    EXPECT_EQ(FileNames(mru), (QStringList{File(0), QString()}));
}

TEST(MVMRU, AddFileNameOnFullListDropsTheOldest)
{
    auto mru = MakeList(3, 3);
    mru->AddFileName(File(3));
    EXPECT_EQ(FileNames(*mru), Files(1, 3));
}

TEST(MVMRU, DeleteByFileNameRemovesEveryMatchAndKeepsOrder)
{
    TMVMRU mru(10);
    mru.Add(QStringLiteral("a"), File(0));
    mru.Add(QStringLiteral("b"), File(1));
    mru.Add(QStringLiteral("c"), File(0));
    mru.Add(QStringLiteral("d"), File(2));
    // Both File(0) entries go whatever their captions, and b and d keep their order.
    mru.DeleteByFileName(File(0));
    EXPECT_EQ(Captions(mru), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
    // The comparison keeps letter case, so '/DATA/f1.mvcfg' removes nothing.
    mru.DeleteByFileName(QStringLiteral("/DATA/f1.mvcfg"));
    EXPECT_EQ(mru.Count(), 2);

    // Entries for the same file side by side all go, also at the end of the list.
    mru.Add(QStringLiteral("e"), File(3));
    mru.Add(QStringLiteral("f"), File(3));
    mru.Add(QStringLiteral("g"), File(3));
    mru.DeleteByFileName(File(3));
    EXPECT_EQ(Captions(mru), (QStringList{QStringLiteral("b"), QStringLiteral("d")}));
    mru.Add(QStringLiteral("h"), File(4));
    mru.Add(QStringLiteral("i"), File(4));
    mru.Add(QStringLiteral("j"), File(5));
    // The two adjacent matches go and j after them stays.
    mru.DeleteByFileName(File(4));
    EXPECT_EQ(Captions(mru), (QStringList{QStringLiteral("b"), QStringLiteral("d"), QStringLiteral("j")}));
}

TEST(MVMRU, IndexOutsideTheListRaises)
{
    auto mru = MakeList(10, 2);
    // Index 2 (one past the end) and -1 both raise EArgumentOutOfRangeException, for reading and
    // for Delete alike.
    EXPECT_THROW(mru->Items(2), EArgumentOutOfRangeException);
    EXPECT_THROW(mru->Items(-1), EArgumentOutOfRangeException);
    EXPECT_THROW(mru->Delete(2), EArgumentOutOfRangeException);
    mru->Delete(0);
    EXPECT_EQ(FileNames(*mru), Files(1, 1));
}

TEST(MVMRU, StorageSlotsDoubleAndAreNeverLowered)
{
    TMVMRU mru(10);
    EXPECT_EQ(mru.MRUItems()->Capacity(), 0);
    // Capacity starts at 0 and doubles from 1 whenever an add finds it full: 1, 2, 4, 8, 16 over
    // the first ten adds.
    const int expected[] = {1, 2, 4, 4, 8, 8, 8, 8, 16, 16};
    for (int i = 0; i < 10; ++i) {
        mru.Add(QString(), File(i));
        EXPECT_EQ(mru.MRUItems()->Capacity(), expected[i]) << i;
    }
    mru.Add(QString(), File(10)); // one out, one in
    EXPECT_EQ(mru.MRUItems()->Capacity(), 16);
    // Deleting down to one entry leaves the capacity at 16.
    while (mru.Count() > 1)
        mru.Delete(0);
    EXPECT_EQ(mru.MRUItems()->Capacity(), 16);
    // Asking for 0 gives 1, the one entry still held.
    mru.MRUItems()->SetCapacity(0);
    EXPECT_EQ(mru.MRUItems()->Capacity(), 1);
}

TEST(MVMRU, ReplacedEntryListIsReleasedUnlessHeldElsewhere)
{
    TMVMRU mru(10);
    mru.Add(QString(), File(0));
    // The weak_ptr watches the first list without keeping it alive, so expired() shows that
    // SetMRUItems let the old list go.
    std::weak_ptr<TMVMRUItemList> first = mru.MRUItems();
    auto second = std::make_shared<TMVMRUItemList>();
    second->Add(std::make_unique<TMVMRUItem>(QString(), File(1)));
    mru.SetMRUItems(second);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(FileNames(mru), Files(1, 1));

    // A shared_ptr held outside keeps the list and its entry alive after SetMRUItems(nullptr)
    // leaves the MRU with no entries.
    auto held = mru.MRUItems();
    mru.SetMRUItems(nullptr);
    EXPECT_EQ(mru.Count(), 0);
    EXPECT_EQ(held->Count(), 1);
}

TEST(MVMRU, DestroyingTheListDestroysItsEntries)
{
    auto mru = MakeList(10, 3);
    // held keeps the list object alive, but destroying the MRU still empties it, so Count becomes
    // 0.
    const auto held = mru->MRUItems();
    mru.reset();
    EXPECT_EQ(held->Count(), 0);
}

TEST(MVMRU, RegistryOperationsDoNothing)
{
    auto mru = MakeList(10, 2);
    // Neither call changes the entries, which stay f0 and f1.
    mru->SaveToRegistry(QStringLiteral("anything"));
    mru->LoadFromRegistry(QStringLiteral("anything"));
    EXPECT_EQ(FileNames(*mru), Files(0, 1));
}

// ---------------------------------------------------------------------------------------------
// INI form

class MVMRUIni : public ::testing::Test
{
protected:
    // Path(), Text() and Write() all use mru.ini in the fixture's temporary folder unless another
    // name is given.
    QString Path(const QString &name = QStringLiteral("mru.ini")) const { return m_dir.filePath(name); }
    QString Text() const { return QString::fromUtf8(testsupport::readAll(Path())); }
    void Write(const char *text) const { ASSERT_TRUE(testsupport::writeAll(Path(), text)); }

    QTemporaryDir m_dir;
};

TEST_F(MVMRUIni, SaveWritesCountThenCaptionAndFileNamePerEntry)
{
    TMVMRU mru(10);
    mru.Add(QStringLiteral("First"), QStringLiteral("/a/one.mvcfg"));
    mru.Add(QString(), QStringLiteral("/a/two words.mvcfg"));
    // Layout: the [MRU] section, Count first, then Caption<i> and FileName<i> for each index from
    // 0; an empty caption still gets its key.
    mru.SaveToFile(Path());
    EXPECT_EQ(Text(), QStringLiteral("[MRU]\nCount=2\nCaption0=First\nFileName0=/a/one.mvcfg\nCaption1=\n"
                                     "FileName1=/a/two words.mvcfg\n"));

    TMVMRU loaded(10);
    loaded.LoadFromFile(Path());
    EXPECT_EQ(FileNames(loaded), FileNames(mru));
    EXPECT_EQ(Captions(loaded), Captions(mru));
}

TEST_F(MVMRUIni, SaveKeepsOtherSectionsKeysAndLeftOverHigherKeys)
{
    // A file that already holds a comment, other sections, an unknown key Extra and one old entry.
    Write(
        "; kept "
        "comment\n[Window]\nTop=5\n\n[MRU]\nExtra=yes\nCount=1\nCaption0=x\nFileName0=/x\n\n[Other]\nA=1\n");
    // The first save writes five entries and the second only two, so Count becomes 2 while keys
    // 2..4 from the first save stay in the file.
    MakeList(10, 5)->SaveToFile(Path());
    MakeList(10, 2)->SaveToFile(Path());

    const QString text = Text();
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("; kept comment\n[Window]\nTop=5\n\n[MRU]\nExtra=yes\nCount=2\n")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n[Other]\nA=1\n")));
    QSettings ini(Path(), QSettings::IniFormat);
    EXPECT_EQ(ini.value("MRU/Count").toInt(), 2);
    EXPECT_EQ(ini.value("MRU/FileName1").toString(), File(1));
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(ini.value(QStringLiteral("MRU/Caption%1").arg(i)).toString(), QString());
        EXPECT_EQ(ini.value(QStringLiteral("MRU/FileName%1").arg(i)).toString(), File(i));
    }

    // Loading goes by Count, so the leftover keys 2..4 are not read: only f0 and f1 come back.
    TMVMRU loaded(10);
    loaded.LoadFromFile(Path());
    EXPECT_EQ(FileNames(loaded), Files(0, 1));
}

// Lines too short to be a section header (empty, one character) are passed over while the section
// is looked for.
TEST_F(MVMRUIni, SaveOverShortLinesFindsItsSection)
{
    // Count=0 is replaced in place, the blank line after [MRU] stays, and the new keys follow
    // Count.
    Write("\n[\n]\nx\n\n[MRU]\n\nCount=0\n");
    MakeList(10, 1)->SaveToFile(Path());
    EXPECT_EQ(Text(), "\n[\n]\nx\n\n[MRU]\n\nCount=1\nCaption0=\nFileName0=" + File(0) + "\n");
}

// Keys compare without regard to letter case: a stored key in another case, or with blanks around
// it, has its line replaced where it stands instead of gaining a second line for the same key.
TEST_F(MVMRUIni, SaveReplacesKeysWhateverTheirCase)
{
    // The section '[mru]' is found whatever its case too; caption1 and filename1 lie beyond the
    // new count and stay as they were.
    Write("[mru]\ncount=3\nCAPTION0=old\n  fileName0 = /old\ncaption1=x\nfilename1=/x\n");
    MakeList(10, 1)->SaveToFile(Path());
    EXPECT_EQ(Text(), "[mru]\nCount=1\nCaption0=\nFileName0=" + File(0) + "\ncaption1=x\nfilename1=/x\n");

    TMVMRU loaded(10);
    loaded.LoadFromFile(Path());
    // The lower-case keys are read back: Count=1 gives f0 only.
    EXPECT_EQ(FileNames(loaded), Files(0, 0));
}

TEST_F(MVMRUIni, LoadAppendsWithoutBoundOrDuplicateTest)
{
    MakeList(20, 12)->SaveToFile(Path());
    TMVMRU mru(10);
    // Loading appends all 12 entries despite the bound of 10, with no trimming.
    mru.LoadFromFile(Path());
    EXPECT_EQ(mru.Count(), 12);
    // The next Add drops only the oldest, f0, and appends f99, so the count stays 12.
    mru.Add(QString(), File(99));
    EXPECT_EQ(mru.Count(), 12);
    EXPECT_EQ(mru.Items(0)->FileName(), File(1));

    TMVMRU twice(10);
    // Loading twice appends the same twelve again; no duplicate check applies.
    twice.LoadFromFile(Path());
    twice.LoadFromFile(Path());
    EXPECT_EQ(FileNames(twice), Files(0, 11) + Files(0, 11));
}

TEST_F(MVMRUIni, LoadOfMissingKeysGivesEmptyEntries)
{
    // 'count = 3' with blanks is read as 3; entries 1 and 2 have no keys and come in empty,
    // appended after the entry already there.
    Write("[mru]\ncount = 3\ncaption0=c\nfilename0=/f\n");
    TMVMRU mru(10);
    mru.Add(QString(), QStringLiteral("/existing"));
    mru.LoadFromFile(Path());
    EXPECT_EQ(FileNames(mru),
              (QStringList{QStringLiteral("/existing"), QStringLiteral("/f"), QString(), QString()}));
    EXPECT_EQ(mru.Items(1)->Caption(), QStringLiteral("c"));
}

// Count says how many entries there are, however few of their keys the section holds.
TEST_F(MVMRUIni, LoadGivesCountEntriesWhateverKeysAreMissing)
{
    // Missing Caption or FileName keys give empty entries, and keys at index Count or higher are
    // not read.
    const struct {
        const char *text;
        QStringList fileNames;
    } cases[] = {
        {"[MRU]\nCount=2\nCaption0=c\nFileName0=/f\n", {"/f", ""}},
        {"[MRU]\nCount=4\nFileName2=/third\n", {"", "", "/third", ""}},
        {"[MRU]\nCount=12\n", QStringList(12, QString())},
        {"[MRU]\nCount=1\nCaption1=c\nFileName1=/second\nFileName0=/first\n", {"/first"}},
    };
    for (const auto &c : cases) {
        Write(c.text);
        TMVMRU mru(10);
        mru.LoadFromFile(Path());
        EXPECT_EQ(FileNames(mru), c.fileNames) << c.text;
    }
}

TEST_F(MVMRUIni, LoadOfUnusableCountAddsNothingAndBadCountsStayBounded)
{
    // A Count that is not a number, is absent, is negative or sits in another section gives no
    // entries.
    const struct {
        const char *text;
        int entries;
    } cases[] = {
        {"[MRU]\nCount=many\nCaption0=c\nFileName0=/f\n", 0},
        {"[MRU]\nCaption0=c\nFileName0=/f\n", 0},
        {"[MRU]\nCount=-4\n", 0},
        {"[Other]\nCount=2\n", 0},
        // A damaged count may not conjure up entries beyond the keys the section holds.
        {"[MRU]\nCount=2000000000\nCaption0=c\nFileName0=/f\n", 3},
    };
    for (const auto &c : cases) {
        Write(c.text);
        TMVMRU mru(10);
        mru.LoadFromFile(Path());
        EXPECT_EQ(mru.Count(), c.entries) << c.text;
    }
    // A missing file loads nothing and is not created.
    TMVMRU missing(10);
    missing.LoadFromFile(Path(QStringLiteral("absent.ini")));
    EXPECT_EQ(missing.Count(), 0);
    EXPECT_FALSE(QFile::exists(Path(QStringLiteral("absent.ini"))));
}

TEST_F(MVMRUIni, ValuesRoundTripExactly)
{
    TMVMRU mru(10);
    // Blanks around the caption, '=', ';', non-ASCII letters, ',' and '%' must all come back
    // unchanged.
    mru.Add(QStringLiteral(" spaced = caption ;"), QStringLiteral("/home/\u0443\u0447/a,b%c.mvcfg"));
    mru.SaveToFile(Path());
    TMVMRU loaded(10);
    loaded.LoadFromFile(Path());
    EXPECT_EQ(Captions(loaded), Captions(mru));
    EXPECT_EQ(FileNames(loaded), FileNames(mru));
}

TEST_F(MVMRUIni, LineBreakInValueIsRefusedAndFileKept)
{
    Write("[MRU]\nCount=0\n");
    TMVMRU mru(10);
    // A line feed in the value could put a line of its own into the file; SaveToFile raises
    // EInOutError and the file keeps its old text.
    mru.Add(QString(), QStringLiteral("/a\nCount=99"));
    EXPECT_THROW(mru.SaveToFile(Path()), EInOutError);
    EXPECT_EQ(Text(), QStringLiteral("[MRU]\nCount=0\n"));
}

TEST_F(MVMRUIni, UnwritableFileRaises)
{
    // 'blocker' is a file, so 'blocker/mru.ini' cannot be created and SaveToFile raises
    // EInOutError.
    ASSERT_TRUE(testsupport::writeAll(Path(QStringLiteral("blocker")), "x"));
    EXPECT_THROW(MakeList(10, 1)->SaveToFile(Path(QStringLiteral("blocker/mru.ini"))), EInOutError);
}

} // namespace
