// Text conversions and lookup tables of MVCommon.
#include <Morvel.Common.h>

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

// One input and the exact string the conversion must return for it.
struct Conversion {
    QString input;
    QString expected;
};

// Restores the process-wide default locale after a test changes it.
class DefaultLocale
{
public:
    // m_saved is default-constructed before this body runs, so it captures the default locale in
    // force at that moment, and the destructor puts it back.
    explicit DefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_saved); }

private:
    QLocale m_saved;
};

// Takes a plain function pointer, so only conversions with exactly this signature fit.
void expectAll(QString (*convert)(const QString &), std::initializer_list<Conversion> cases)
{
    for (const Conversion &c : cases)
        EXPECT_EQ(convert(c.input), c.expected) << "input: " << c.input.toStdString();
}

// Only the five characters are escaped. An existing entity has its ampersand escaped again, and
// non-ASCII text passes through.
TEST(TextConversions, HtmlSpecialCharsEscapesTheFiveCharacters)
{
    expectAll(MVCommon::HtmlSpecialChars,
              {{QStringLiteral("<a \"&'>"), QStringLiteral("&lt;a &quot;&amp;&#039;&gt;")},
               {QString(), QString()},
               {QStringLiteral("&amp; stays text"), QStringLiteral("&amp;amp; stays text")},
               {QStringLiteral("Привет, мир"), QStringLiteral("Привет, мир")}});
}

TEST(TextConversions, JsonEncodeEscapesEveryNonAsciiCodeUnit)
{
    expectAll(MVCommon::json_encode,
              {{QStringLiteral("A\u00e9"), QStringLiteral("A\\u00E9")},
               {QStringLiteral("\u20ac"), QStringLiteral("\\u20AC")},
               {QString::fromUcs4(U"\U0001F600"), QStringLiteral("\\uD83D\\uDE00")},
               {QStringLiteral("\u0080\uffff"), QStringLiteral("\\u0080\\uFFFF")},
               {QStringLiteral("plain \"q\" \\ \t\x7f"), QStringLiteral("plain \"q\" \\ \t\x7f")},
               {QString(), QString()}});
}

struct ReplaceCase {
    const char16_t *s, *oldPattern, *newPattern;
    MVCommon::TReplaceFlags flags;
    const char16_t *expected;
};

// An empty pattern or empty text changes nothing. Matches are found left to right without overlap,
// so "aaa" with "aa" gives "ba", and only the first is replaced unless rfReplaceAll is set.
// rfIgnoreCase folds Cyrillic and surrogate-pair letters but keeps ß as one code unit instead of
// matching it as "SS".
TEST(TextConversions, FastStringReplaceCases)
{
    using F = MVCommon::TReplaceFlags;
    const F all = MVCommon::rfReplaceAll, ic = MVCommon::rfIgnoreCase, both = all | ic;
    const ReplaceCase cases[] = {
        {u"abc", u"", u"x", all, u"abc"},
        {u"", u"a", u"x", all, u""},
        {u"aaa", u"aa", u"b", all, u"ba"},
        {u"a-a-a", u"a", u"x", F(), u"x-a-a"},
        {u"a-a-a", u"a", u"x", all, u"x-x-x"},
        {u"AbC", u"B", u"", ic, u"AC"},
        {u"AbC", u"B", u"", F(), u"AbC"},
        {u"xAbCx", u"abc", u"Y", ic, u"xYx"},
        {u"abc", u"cd", u"zz", all, u"abc"},
        {u"aXbxc", u"x", u"--", both, u"a--b--c"},
        {u"Ёлка ёлка", u"ЁЛКА", u"ель", both, u"ель ель"},
        {u"straße STRASSE", u"SS", u"s", both, u"straße STRAsE"}, // ß keeps its one code unit
        {u"ab😀cd😀", u"😀", u"!", all, u"ab!cd!"},
        {u"a\U00010428b", u"\U00010400", u"-", both, u"a-b"}, // letters beyond the 16-bit range
        {u"aaaa", u"a", u"", all, u""},
        {u"xyz", u"xyz", u"", all, u""},
        {u"xy", u"xyz", u"q", all, u"xy"},
    };
    for (const ReplaceCase &c : cases)
        EXPECT_EQ(MVCommon::FastStringReplace(QString::fromUtf16(c.s), QString::fromUtf16(c.oldPattern),
                                              QString::fromUtf16(c.newPattern), c.flags),
                  QString::fromUtf16(c.expected))
            << QString::fromUtf16(c.s).toStdString() << " / "
            << QString::fromUtf16(c.oldPattern).toStdString();
}

TEST(TextConversions, FastStringReplaceOutgrowsItsFirstBuffer)
{
    // Ten single-unit matches each become ten units, so the 10-unit input yields a 100-unit
    // result.
    EXPECT_EQ(MVCommon::FastStringReplace(QString(10, u'a'), QStringLiteral("a"), QString(10, u'b'),
                                          MVCommon::rfReplaceAll),
              QString(100, u'b'));
    // Long text with matches spread out, checked against Qt's own replace.
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("line %1 of the Text, text and TEXT;").arg(i);
    // An empty, a shorter and a longer replacement cover results that shrink and grow, with
    // QString::replace as the reference in both case modes.
    for (const QString &replacement :
         {QString(), QStringLiteral("t"), QStringLiteral("a much longer word")}) {
        EXPECT_EQ(
            MVCommon::FastStringReplace(text, QStringLiteral("text"), replacement, MVCommon::rfReplaceAll),
            QString(text).replace(QStringLiteral("text"), replacement));
        EXPECT_EQ(MVCommon::FastStringReplace(text, QStringLiteral("text"), replacement,
                                              MVCommon::rfReplaceAll | MVCommon::rfIgnoreCase),
                  QString(text).replace(QStringLiteral("text"), replacement, Qt::CaseInsensitive));
    }
}

// Each Cyrillic letter maps on its own: Щ becomes "Sh'", both ъ and ь become an apostrophe, ё
// becomes "ye", and a capital keeps only its first output letter upper case ("Zh", "Yu"). Since е
// and э both give "e", the mapping cannot be reversed. І, Ђ, Џ and ѐ pass through unchanged, as do
// Latin letters, digits and punctuation.
TEST(TextConversions, TransliterateRussianLetters)
{
    expectAll(MVCommon::Transliterate, {{QStringLiteral("Щука"), QStringLiteral("Sh'uka")},
                                        {QStringLiteral("Ёж"), QStringLiteral("Yezh")},
                                        {QStringLiteral("объект"), QStringLiteral("ob'ekt")},
                                        {QStringLiteral("ЖЮЯЧ ЙЫЭЬ"), QStringLiteral("ZhYuYaCh YYE'")},
                                        {QStringLiteral("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"),
                                         QStringLiteral("abvgdeyezhziyklmnoprstufhcchshsh''y'eyuya")},
                                        {QStringLiteral("Latin 09 .,;! \u0406\u0402\u040f\u0450"),
                                         QStringLiteral("Latin 09 .,;! \u0406\u0402\u040f\u0450")}});
}

// The name is lowercased and transliterated, and each space and colon becomes its own hyphen, so
// ": " gives two; slashes and dots stay.
TEST(TextConversions, NormilizeFileNameForHTML)
{
    expectAll(MVCommon::NormilizeFileNameForHTML,
              {{QStringLiteral("Глава 1: Введение.html"), QStringLiteral("glava-1--vvedenie.html")},
               {QStringLiteral("/Books/A:B c/Щ.PDF"), QStringLiteral("/books/a-b-c/sh'.pdf")}});
}

TEST(TextConversions, NormalizeFloatAsStringFollowsTheDecimalSeparator)
{
    // Blank text, and a lone minus among whitespace, become "0" in either locale.
    const QStringList zeros = {QString(), QStringLiteral("   "), QStringLiteral(" - "),
                               QStringLiteral("\t-\n")};
    {
        // The German default uses a comma, so only the first point is turned into one ("1.000.5"
        // gives "1,000.5"), and surrounding spaces are kept.
        DefaultLocale comma(QLocale(QLocale::German, QLocale::Germany));
        expectAll(MVCommon::NormalizeFloatAsString, {{QStringLiteral("1.5"), QStringLiteral("1,5")},
                                                     {QStringLiteral("1.000.5"), QStringLiteral("1,000.5")},
                                                     {QStringLiteral("1,5"), QStringLiteral("1,5")},
                                                     {QStringLiteral(" 2.5 "), QStringLiteral(" 2,5 ")}});
        for (const QString &zero : zeros)
            EXPECT_EQ(MVCommon::NormalizeFloatAsString(zero), QStringLiteral("0"));
    }
    // Once the scope above closes, the saved default is back, and a point locale is set for the
    // rest of the test. Again only the first comma is swapped, and text that is not a number comes
    // back unchanged.
    DefaultLocale point(QLocale(QLocale::English, QLocale::UnitedStates));
    expectAll(MVCommon::NormalizeFloatAsString, {{QStringLiteral("1,5"), QStringLiteral("1.5")},
                                                 {QStringLiteral("1,000,5"), QStringLiteral("1.000,5")},
                                                 {QStringLiteral("-5"), QStringLiteral("-5")},
                                                 {QStringLiteral("abc"), QStringLiteral("abc")}});
    for (const QString &zero : zeros)
        EXPECT_EQ(MVCommon::NormalizeFloatAsString(zero), QStringLiteral("0"));
}

// --- lookup tables ----------------------------------------------------------------------------------------

TEST(LookupTables, CharsetToCodepage)
{
    // Charsets not in the table, values outside 0 to 255, and a codepage number passed back in all
    // give 0.
    const std::pair<int, int> cases[] = {{0, 1252},  {2, 42},     {77, 10000}, {86, 10081}, {89, 10007},
                                         {128, 932}, {130, 1361}, {136, 950},  {163, 1258}, {204, 1251},
                                         {222, 874}, {238, 1250}, {254, 437},  {255, 850},  {1, 0},
                                         {82, 0},    {256, 0},    {-1, 0},     {1252, 0}};
    for (const auto &[charset, codepage] : cases)
        EXPECT_EQ(MVCommon::CharsetToCodepage(charset), codepage) << charset;
}

// Only the last suffix of the file name counts, and its case is ignored. A suffix on a folder
// name, a missing suffix, and unlisted types such as tar and png all give an empty string.
TEST(LookupTables, GetMIMETypeByExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        {"Movie.MOV", "video/quicktime"},
        {"/music/a.b.mp3", "audio/mpeg"},
        {"clip.mpegv", "video/mpeg"},
        {"x.Mpe", "video/mpeg"},
        {"song.midi", "audio/midi"},
        {"song.aifc", "audio/x-aiff"},
        {"a.avi", "video/msvideo"},
        {"a.wmv", "video/x-ms-wmv"},
        {"a.swf", "application/x-shockwave-flash"},
        {"a.wav", "audio/x-wav"},
        {"a.wma", "audio/x-ms-wma"},
        {"a.RAM", "audio/x-pn-realaudio"},
        {"archive.tar", ""},
        {"picture.png", ""},
        {"noextension", ""},
        {"folder.mp3/readme", ""},
        {"", ""},
    };
    for (const auto &[name, type] : cases)
        EXPECT_EQ(MVCommon::GetMIMEType(QString::fromUtf8(name)), QString::fromUtf8(type)) << name;
}

// Short links return everything after the first slash past the host, query included; the scheme is
// optional and the host's case is ignored. Watch links return the v parameter up to the next
// ampersand, wherever it stands in the query. The parameter name is case-sensitive, and a leading
// space or another subdomain gives an empty string.
TEST(LookupTables, GetVideoIdFromShortAndWatchLinks)
{
    // Short links on vidmv.be, watch pages on vidmorv.com.
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"https://vidmv.be/ABC", "ABC"},
        {"http://vidmv.be/ABC", "ABC"},
        {"vidmv.be/ABC", "ABC"},
        {"https://vidmv.be/ABC?t=5", "ABC?t=5"},
        {"HTTPS://VIDMV.BE/AbC", "AbC"},
        {"https://vidmv.be/", ""},
        {"https://www.vidmorv.com/watch?v=xYz&t=5", "xYz"},
        {"https://www.vidmorv.com/watch?v=xYz", "xYz"},
        {"http://www.vidmorv.com/watch?v=xYz", "xYz"},
        {"http://vidmorv.com/watch?v=xYz", "xYz"},
        {"https://vidmorv.com/watch?list=1&v=xYz&t=5", "xYz"},
        {"HTTPS://WWW.VIDMORV.COM/watch?v=Q1", "Q1"},
        {"https://www.vidmorv.com/watch?V=xYz", ""},
        {"https://www.vidmorv.com/watch", ""},
        {"https://example.com/watch?v=xYz", ""},
        {" https://www.vidmorv.com/watch?v=xYz", ""},
        {"https://m.vidmorv.com/watch?v=xYz", ""},
    };
    for (const auto &[url, id] : cases)
        EXPECT_EQ(MVCommon::GetVideoId(QString::fromUtf8(url)), QString::fromUtf8(id)) << url;
}

} // namespace
