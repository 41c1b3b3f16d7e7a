/*
 * Moves settings between INI files and the option sets in memory. ReadOptionen hands the opened
 * file to ReadGEN or ReadJOV by the class of the set, while the ODBC templates, value lists and
 * favourites have readers of their own. Reading and writing share the word lists and the overlay
 * table, so a saved value is found again under the same key and word. In the methods that use
 * TTraceScope the work runs in a lambda that sets the result to true as its last step, so any
 * earlier exit leaves it false.
 */
#include "claJOVFileOptionen.h"

#include "claIniFile.h"
#include "claJOVOptionenDataADM.h"
#include "claJOVOptionenDataFavoritList.h"
#include "claJOVOptionenDataGEN.h"
#include "claJOVOptionenDataJOV.h"
#include "claJOVOptionenDataODBC.h"
#include "claTrace.h"
#include "uFiles.h"

#include <QSet>

#include <fcntl.h>
#include <unistd.h>

namespace {

const char *const kModul = "Mureth.bpl";

// A word's position is the numeric value of the setting: ReadWord casts the index to the enum and
// WordOf goes back the same way. "DB" stands at index 1 and therefore means value 1. Changing the
// order here without the enum would give existing files another meaning.
const QStringList &InitTreeWords()
{
    static const QStringList words = {QStringLiteral("FILE"), QStringLiteral("DB")};
    return words;
}

// Follows the order of the enum behind InitView. "FILMSTREIFEN", index 1, is also what ReadJOV
// assumes when the VIEW key is missing.
const QStringList &InitViewWords()
{
    static const QStringList words = {QStringLiteral("MINIATURBILDER"),
                                      QStringLiteral("FILMSTREIFEN"), QStringLiteral("EINZELBILD"),
                                      QStringLiteral("BILDINFORMATIONEN")};
    return words;
}

// Serves both RATINGIMAGE and RATINGTHUMB, so a change of order or wording affects the two
// settings together.
const QStringList &RatingWords()
{
    static const QStringList words = {QStringLiteral("NONE"), QStringLiteral("MANUELL"),
                                      QStringLiteral("AUTO")};
    return words;
}

// A word-valued key: the word's position in the list (case-sensitive); any other word leaves the
// setting as it is.
template <typename Enum>
Enum ReadWord(const TIniFile &AIni, const QString &ASection, const QString &AKey,
              const QString &ADefault, const QStringList &AWords, Enum ACurrent)
{
    // A missing key and an unknown word end differently. Without a VIEW key the default
    // "FILMSTREIFEN" is looked up and gives 1, which overwrites the current value;
    // "VIEW=Filmstreifen" differs in case, gives -1 and keeps ACurrent.
    const int index = AWords.indexOf(AIni.ReadString(ASection, AKey, ADefault));
    return index < 0 ? ACurrent : static_cast<Enum>(index);
}

// The way back from ReadWord. QStringList::value returns an empty string for an index outside the
// list, so an enum value without a word is written as empty text instead of reading past the end.
template <typename Enum> QString WordOf(const QStringList &AWords, Enum AValue)
{
    return AWords.value(int(AValue));
}

// Apart from PATH/TEMP and an unknown language type, a missing key does not keep the old value:
// numbers fall back to the defaults given here and texts become empty. Reading a second file into
// the same set therefore overwrites what the first one supplied.
void ReadGEN(const TIniFile &ini, TJOVOptionenDataGEN *gen)
{
    const QString temp = ini.ReadString(QStringLiteral("PATH"), QStringLiteral("TEMP"), QString());
    // An empty or missing entry must not wipe out the temporary path the set already holds.
    if (!temp.isEmpty())
        gen->SetPathTemp(temp);
    // The same two words as in InitTreeWords, but they index the enum of LangTyp. The lists are
    // separate so that one setting can gain a word without shifting the other.
    const QStringList langWords = {QStringLiteral("FILE"), QStringLiteral("DB")};
    gen->SetLangTyp(ReadWord(ini, QStringLiteral("SPRACHE"), QStringLiteral("TYP"),
                             QStringLiteral("FILE"), langWords, gen->LangTyp()));
    gen->SetLangConfig(
        ini.ReadString(QStringLiteral("SPRACHE"), QStringLiteral("CONFIG"), QString()));
    gen->SetLoadImageSize(
        ini.ReadInteger(QStringLiteral("LOADSIZE"), QStringLiteral("IMAGE"), 800));
    gen->SetLoadThumbSize(
        ini.ReadInteger(QStringLiteral("LOADSIZE"), QStringLiteral("THUMB"), 200));
    gen->SetCompressionImage(
        ini.ReadInteger(QStringLiteral("COMPRESSION"), QStringLiteral("CompressionImage"), 70));
    gen->SetCompressionThumbnail(
        ini.ReadInteger(QStringLiteral("COMPRESSION"), QStringLiteral("CompressionThumbnail"), 70));
    // Only the protocol, database and host go into this set. The user and password stand in the
    // same section but belong to the JOV set and are read by ReadJOV.
    gen->SetDBProtocol(
        ini.ReadString(QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"), QString()));
    gen->SetDBDatabase(
        ini.ReadString(QStringLiteral("DATENBANK"), QStringLiteral("DATENBANK"), QString()));
    gen->SetDBHostName(
        ini.ReadString(QStringLiteral("DATENBANK"), QStringLiteral("HOSTNAME"), QString()));
}

// Has three outcomes for USESUBRATINGS: exactly "JA" switches the sub-ratings on, exactly "NEIN"
// switches them off, and anything else leaves the switch as it was.
void ReadImageRating(const TIniFile &ini, TJOVOptionenDataJOVImageRating *rating)
{
    const QString section = QStringLiteral("IMAGERATING");
    const QString use = ini.ReadString(section, QStringLiteral("USESUBRATINGS"), QString());
    if (use == QLatin1String("JA"))
        rating->SetUseSubRatings(true);
    else if (use == QLatin1String("NEIN"))
        rating->SetUseSubRatings(false);
    // The switch may already be on from before, so a missing key needs its own test: without it,
    // every name would be replaced by empty text from a file that says nothing about ratings. A
    // word such as "ja" is not empty, so with the switch already on the names are still read.
    if (!rating->UseSubRatings() || use.isEmpty())
        return;
    // The outer index starts at 1 and the inner one at 0, both including their upper bound, which
    // makes SubCount times (SubSubCount + 1) names. A name without a key in the file becomes
    // empty.
    for (int sub = 1; sub <= TJOVOptionenDataJOVImageRating::SubCount; ++sub)
        for (int subSub = 0; subSub <= TJOVOptionenDataJOVImageRating::SubSubCount; ++subSub)
            rating->SetSubName(sub, subSub,
                               ini.ReadString(section,
                                              TJOVOptionenDataJOVImageRating::KeyName(sub, subSub),
                                              QString()));
}

// Ties one INI key to the getter and setter of the same layout through member pointers. ReadJOV
// loops over the setters and WriteJOVOverlayConfig over the getters, so a new row is both loaded
// and saved without further code.
struct TOverlayKey
{
    const char *key;
    QString (TJOVOptionenDataJOV::*get)() const;
    void (TJOVOptionenDataJOV::*set)(const QString &);
};

// Three prefixes times three layouts give nine rows. All getters share one signature and so do all
// setters, so the compiler does not notice a row that pairs a key with the wrong member.
const TOverlayKey kOverlayKeys[] = {
    {"BIGPREVLUPE", &TJOVOptionenDataJOV::BigPrevOverlayLupe,
     &TJOVOptionenDataJOV::SetBigPrevOverlayLupe},
    {"BIGPREVNAVIGATION", &TJOVOptionenDataJOV::BigPrevOverlayNavigation,
     &TJOVOptionenDataJOV::SetBigPrevOverlayNavigation},
    {"BIGPREVHISTOGRAMM", &TJOVOptionenDataJOV::BigPrevOverlayHistogramm,
     &TJOVOptionenDataJOV::SetBigPrevOverlayHistogramm},
    {"PREVLUPE", &TJOVOptionenDataJOV::PrevOverlayLupe, &TJOVOptionenDataJOV::SetPrevOverlayLupe},
    {"PREVNAVIGATION", &TJOVOptionenDataJOV::PrevOverlayNavigation,
     &TJOVOptionenDataJOV::SetPrevOverlayNavigation},
    {"PREVHISTOGRAMM", &TJOVOptionenDataJOV::PrevOverlayHistogramm,
     &TJOVOptionenDataJOV::SetPrevOverlayHistogramm},
    {"INFOLUPE", &TJOVOptionenDataJOV::InfoOverlayLupe, &TJOVOptionenDataJOV::SetInfoOverlayLupe},
    {"INFONAVIGATION", &TJOVOptionenDataJOV::InfoOverlayNavigation,
     &TJOVOptionenDataJOV::SetInfoOverlayNavigation},
    {"INFOHISTOGRAMM", &TJOVOptionenDataJOV::InfoOverlayHistogramm,
     &TJOVOptionenDataJOV::SetInfoOverlayHistogramm},
};

// Takes the file without const, unlike ReadGEN, because it may write a newly made client ident
// back into it.
void ReadJOV(TIniFile &ini, TJOVOptionenDataJOV *jov)
{
    const QString init = QStringLiteral("INIT");
    jov->SetInitTree(ReadWord(ini, init, QStringLiteral("TREE"), QStringLiteral("FILE"),
                              InitTreeWords(), jov->InitTree()));
    jov->SetInitView(ReadWord(ini, init, QStringLiteral("VIEW"), QStringLiteral("FILMSTREIFEN"),
                              InitViewWords(), jov->InitView()));
    jov->SetInitRatingImage(ReadWord(ini, init, QStringLiteral("RATINGIMAGE"),
                                     QStringLiteral("NONE"), RatingWords(),
                                     jov->InitRatingImage()));
    jov->SetInitRatingThumb(ReadWord(ini, init, QStringLiteral("RATINGTHUMB"),
                                     QStringLiteral("NONE"), RatingWords(),
                                     jov->InitRatingThumb()));
    jov->SetFIWidth(
        ini.ReadInteger(QStringLiteral("FOTOINDEX"), QStringLiteral("BILDBREITE"), 1000));
    jov->SetFIThumbWidth(
        ini.ReadInteger(QStringLiteral("FOTOINDEX"), QStringLiteral("THUMBNAILBREITE"), 150));
    jov->SetFIThumbHeight(
        ini.ReadInteger(QStringLiteral("FOTOINDEX"), QStringLiteral("THUMBNAILHOEHE"), 150));
    // Any text other than exactly "JA" turns this off, including "ja" and a missing key.
    // USESUBRATINGS, in contrast, keeps its former value for an unknown word.
    jov->SetDBAutoConnect(ini.ReadString(QStringLiteral("DATENBANK"),
                                         QStringLiteral("AUTOCONNCECT"),
                                         QStringLiteral("NEIN")) == QLatin1String("JA"));
    jov->SetDBUser(
        ini.ReadString(QStringLiteral("DATENBANK"), QStringLiteral("NUTZER"), QString()));
    jov->SetDBPassword(
        ini.ReadString(QStringLiteral("DATENBANK"), QStringLiteral("PASSWORT"), QString()));
    jov->SetAutoSortOrder(ini.ReadInteger(QStringLiteral("AUTO"), QStringLiteral("SORTORDER"), 0));
    // Decimal point or comma alike, whatever the machine's locale.
    jov->SetMetaHistogramCutMin(
        ini.ReadFloat(QStringLiteral("META"), QStringLiteral("HISTOGRAMCUTMIN"), 0.002));
    jov->SetMetaHistogramCutMax(
        ini.ReadFloat(QStringLiteral("META"), QStringLiteral("HISTOGRAMCUTMAX"), 0.002));
    jov->SetEditProgram(
        ini.ReadString(QStringLiteral("IMAGEEDIT"), QStringLiteral("PROGRAM"), QString()));
    jov->SetEditParams(
        ini.ReadString(QStringLiteral("IMAGEEDIT"), QStringLiteral("PARAMS"), QString()));
    jov->SetViewDuration(
        ini.ReadInteger(QStringLiteral("AUTORATING"), QStringLiteral("DURATION"), 1500));
    jov->SetTreeViewPinStatus(
        ini.ReadBool(QStringLiteral("TREEVIEW"), QStringLiteral("PINSTATUS"), true));
    jov->SetFilterPinStatus(
        ini.ReadBool(QStringLiteral("FILTER"), QStringLiteral("PINSTATUS"), false));
    jov->SetSQLiteDBFile(
        ini.ReadString(QStringLiteral("SQLITE"), QStringLiteral("DBFILE"), QString()));
    // Has to see the switch as it stood before this file, because an unknown or missing word falls
    // back to it.
    ReadImageRating(ini, jov->ImageRating());
    for (const TOverlayKey &k : kOverlayKeys)
        (jov->*k.set)(
            ini.ReadString(QStringLiteral("OVERLAY"), QString::fromLatin1(k.key), QString()));

    jov->SetClientIdent(
        ini.ReadString(QStringLiteral("CLIENT"), QStringLiteral("IDENT"), QString()));
    // An ident found in the file is kept; a new one is made only when there is none. It goes into
    // the set before the file is tried, so this run has an ident even if nothing can be written.
    if (jov->ClientIdent().isEmpty()) {
        jov->SetClientIdent(NewGUIDString());
        // Only into a settings file that is there: a file made of this one key would later pass for
        // the program's settings and stop it from starting. A file the user may not write (root's,
        // on a read-only mount) keeps the new ident for the settings saved at the close, which
        // tell the user why they could not be saved: a box now would stand before the window.
        const QByteArray native = Native(ini.FileName());
        // AT_EACCESS tests with the effective user and group, the ones a later open is judged by,
        // where plain access() would use the real ones. This is the last step of ReadJOV: should
        // the write throw, ReadOptionen returns false, but all settings above are already in the
        // set.
        if (FileExists(ini.FileName()) &&
            ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) == 0)
            ini.WriteString(QStringLiteral("CLIENT"), QStringLiteral("IDENT"), jov->ClientIdent());
    }
}

// Entries of a value-list section in file order: everything after the first "=" of each line.
QStringList ReadListEntries(const TIniFile &ini, const QString &section)
{
    QStringList entries;
    // The part before "=" is ignored, so gaps or repeats in the numbering do not matter. "3=a=b"
    // gives "a=b". A line without "=" is taken whole, because indexOf returns -1 and the text is
    // then cut from position 0.
    for (const QString &line : ini.ReadSectionValues(section))
        entries.append(line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed());
    return entries;
}

void ReplaceList(TStringList *AList, const QStringList &AEntries)
{
    // A missing or empty section keeps the entries the list already has. An entry that is itself
    // blank still counts and lets the replacement go ahead.
    if (AEntries.isEmpty())
        return;
    // AddStrings appends, so without clearing first the old entries would stay in front of the new
    // ones.
    AList->Clear();
    AList->AddStrings(AEntries);
}

} // namespace

// A set that is neither GEN nor JOV, and also a null pointer, for which dynamic_cast gives null,
// passes both tests: nothing is read and the result is still true.
bool TJOVFileOptionen::ReadOptionen(const QString &AFileName, TJOVOptionenData *AData)
{
    TTraceScope trace(kModul, "TJOVFileOptionen.ReadOptionen", AFileName);
    bool result = false;
    trace.Guard([&] {
        TIniFile ini(AFileName);
        if (auto *gen = dynamic_cast<TJOVOptionenDataGEN *>(AData))
            ReadGEN(ini, gen);
        else if (auto *jov = dynamic_cast<TJOVOptionenDataJOV *>(AData))
            ReadJOV(ini, jov);
        result = true; // the ADM set has no keys
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

bool TJOVFileOptionen::ReadODBC(const QString &AFileName, TJOVOptionenDataODBC *AData)
{
    TTraceScope trace(kModul, "TJOVFileOptionen.ReadODBC", AFileName);
    bool result = false;
    trace.Guard([&] {
        TIniFile ini(AFileName);
        // Runs parallel to Protocols(): entry i is the section in which protocol i has its key, so
        // the protocols at positions 1 to 3 are looked up in MYSQL. The loop is bounded by the
        // protocol list, so a protocol added there needs a section here at the same position.
        const char *sections[] = {"FIREBIRD", "MYSQL",  "MYSQL",  "MYSQL", "ORACLE",
                                  "ORACLE",   "ORACLE", "ORACLE", "WEBDB"};
        const QStringList &protocols = TJOVOptionenDataODBC::Protocols();
        // The protocol name serves as the INI key and as the name of the template in the set. A
        // protocol without an entry gets an empty template, replacing any earlier one.
        for (int i = 0; i < protocols.size(); ++i)
            AData->SetTemplateOf(protocols[i], ini.ReadString(QString::fromLatin1(sections[i]),
                                                              protocols[i], QString()));
        result = true;
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

// The three lists are replaced one after the other and independently. If a later section fails,
// the earlier lists already hold the entries of the file although the result is false.
bool TJOVFileOptionen::ReadLists(const QString &AFileName, TJOVOptionenDataJOV *AData)
{
    TTraceScope trace(kModul, "TJOVFileOptionen.ReadLists", AFileName);
    bool result = false;
    trace.Guard([&] {
        TIniFile ini(AFileName);
        ReplaceList(AData->EXIFApertureItems(),
                    ReadListEntries(ini, QStringLiteral("EXIF-APERTURE")));
        ReplaceList(AData->EXIFExposureTimeItems(),
                    ReadListEntries(ini, QStringLiteral("EXIF-EXPOSURETIME")));
        ReplaceList(AData->EXIFISOSpeedItems(),
                    ReadListEntries(ini, QStringLiteral("EXIF-ISOSPEED")));
        result = true;
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

bool TJOVFileOptionen::WriteOptionen(const QString &AFileName, TJOVOptionenData *AData)
{
    TTraceScope trace(kModul, "TJOVFileOptionen.WriteOptionen", AFileName);
    bool result = false;
    trace.Guard([&] {
        // The file object is created inside this branch, so for other sets the file is not even
        // opened, and the call still reports success.
        if (auto *gen = dynamic_cast<TJOVOptionenDataGEN *>(AData)) {
            TIniFile ini(AFileName);
            ini.WriteString(QStringLiteral("DATENBANK"), QStringLiteral("PROTOKOLL"),
                            gen->DBProtocol());
        }
        result = true;
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

// Returns false not only after an exception but also for a set without a file name. Keys are
// written one by one, so the other entries of the settings file stay as they are.
bool TJOVFileOptionen::WriteJOVConfig(TJOVOptionenDataJOV *AData)
{
    TTraceScope trace(kModul, "TJOVFileOptionenData.WriteJOVConfig");
    bool result = false;
    trace.Guard([&] {
        // The return leaves only the lambda, so the false result still reaches the trace below.
        // Without this test the path would be built from an empty file name.
        if (AData->IniFileName().isEmpty())
            return; // the set was never read from a file
        TIniFile ini(AData->FullFileName());
        ini.WriteInteger(QStringLiteral("AUTO"), QStringLiteral("SORTORDER"),
                         AData->AutoSortOrder());
        // Must use the same word list as ReadJOV does for this key. In the same way an InitView of
        // 1 is saved as "FILMSTREIFEN" and comes back as index 1.
        ini.WriteString(QStringLiteral("INIT"), QStringLiteral("RATINGIMAGE"),
                        WordOf(RatingWords(), AData->InitRatingImage()));
        ini.WriteString(QStringLiteral("INIT"), QStringLiteral("RATINGTHUMB"),
                        WordOf(RatingWords(), AData->InitRatingThumb()));
        ini.WriteString(QStringLiteral("INIT"), QStringLiteral("TREE"),
                        WordOf(InitTreeWords(), AData->InitTree()));
        ini.WriteString(QStringLiteral("INIT"), QStringLiteral("VIEW"),
                        WordOf(InitViewWords(), AData->InitView()));
        ini.WriteString(QStringLiteral("SQLITE"), QStringLiteral("DBFILE"), AData->SQLiteDBFile());
        ini.WriteBool(QStringLiteral("TREEVIEW"), QStringLiteral("PINSTATUS"),
                      AData->TreeViewPinStatus());
        ini.WriteBool(QStringLiteral("FILTER"), QStringLiteral("PINSTATUS"),
                      AData->FilterPinStatus());
        result = true;
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

bool TJOVFileOptionen::WriteJOVOverlayConfig(TJOVOptionenDataJOV *AData)
{
    TTraceScope trace(kModul, "TJOVFileOptionen.WriteJOVOverlayConfig");
    bool result = false;
    trace.Guard([&] {
        if (AData->IniFileName().isEmpty())
            return;
        TIniFile ini(AData->FullFileName());
        // An empty layout is written as well, so a layout cleared in memory also replaces its old
        // text in the file.
        for (const TOverlayKey &k : kOverlayKeys)
            ini.WriteString(QStringLiteral("OVERLAY"), QString::fromLatin1(k.key),
                            (AData->*k.get)());
        result = true;
    });
    trace.SetResult(result ? QStringLiteral("True") : QStringLiteral("False"));
    return result;
}

// Runs without a guard, so a failure arrives as an exception and never as false. The list is
// emptied before the file is opened: after an exception it holds only the favourites read so far,
// not the former ones.
bool TJOVFileOptionen::ReadFavorits(const QString &AFileName, TJOVOptionenDataFavoritList *AData)
{
    AData->Clear();
    const TIniFile ini(AFileName);
    for (const QString &section : ini.ReadSections()) {
        // The section name itself is the identifier of the favourite; WriteFavorits relies on this
        // when it compares sections with the list.
        auto favorit = std::make_unique<TJOVOptionenDataFavorit>(
            section,
            TJOVOptionenDataFavorit::GetTyp(
                ini.ReadString(section, QStringLiteral("TYP"), QString())),
            ini.ReadString(section, QStringLiteral("CAPTION"), QString()),
            ini.ReadString(section, QStringLiteral("TREEITEM"), QString()));
        // A valid favourite is moved into the list; an invalid one is destroyed at the end of this
        // pass and leaves no gap.
        if (favorit->IsValid())
            AData->Add(std::move(favorit));
    }
    return true;
}

// Works in two passes: sections of favourites no longer in the list are erased, then each
// remaining favourite is written. An empty list therefore removes every section.
bool TJOVFileOptionen::WriteFavorits(const QString &AFileName, TJOVOptionenDataFavoritList *AData)
{
    TIniFile ini(AFileName);
    QSet<QString> kept; // section names match without regard to case
    // With "Fav1" in the list and [FAV1] and [Fav2] in the file, the set holds "FAV1": [FAV1]
    // stays and is rewritten below, [Fav2] is erased. Comparing the exact spelling would treat
    // [FAV1] as obsolete.
    for (int i = 0; i < AData->Count(); ++i)
        kept.insert(AData->Get(i)->Identifier().toUpper());
    for (const QString &section : ini.ReadSections())
        if (!kept.contains(section.toUpper()))
            ini.EraseSection(section);
    for (int i = 0; i < AData->Count(); ++i) {
        const TJOVOptionenDataFavorit *favorit = AData->Get(i);
        // The three key names must match those ReadFavorits asks for, and GetTypAsString must give
        // a word that GetTyp understands, or the favourite would not come back as it was saved.
        ini.WriteSection(favorit->Identifier(),
                         {QStringLiteral("TYP=") + favorit->GetTypAsString(),
                          QStringLiteral("CAPTION=") + favorit->Caption(),
                          QStringLiteral("TREEITEM=") + favorit->TreeItem()});
    }
    return true;
}
