#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// INI files as the settings code expects them: sections and keys match without regard to
// case, the first match wins, keys and values are trimmed, comment lines (";" or "#") and unknown
// lines are kept as they are. Files are UTF-8 with or without a byte-order mark.
//
// Every read sees the file as it is on disk now (a parsed copy is reused while the file is
// unchanged). Every write takes a lock beside the file, re-reads it, changes the one line and
// replaces the file atomically, so that two programs writing the same file never lose each other's
// keys. A new file is created readable by its owner only; an existing file keeps its mode.
// Write failures raise EInOutError.
//
// Thread contract: an object may be used by one thread at a time; several objects on one file are
// safe across threads and processes.
class TIniFile
{
public:
    explicit TIniFile(QString fileName);
    ~TIniFile();

    const QString &FileName() const { return FFileName; }

    QString ReadString(const QString &section, const QString &ident,
                       const QString &defaultValue) const;
    // Decimal integers ("0x" hex accepted); anything else gives the default.
    int ReadInteger(const QString &section, const QString &ident, int defaultValue) const;
    // 0 is false, any other integer true; a value that is no integer gives the default.
    bool ReadBool(const QString &section, const QString &ident, bool defaultValue) const;
    // Accepts a decimal point or a decimal comma, whatever the machine's locale.
    double ReadFloat(const QString &section, const QString &ident, double defaultValue) const;

    void WriteString(const QString &section, const QString &ident, const QString &value);
    void WriteInteger(const QString &section, const QString &ident, int value);
    // Written "1" and "0".
    void WriteBool(const QString &section, const QString &ident, bool value);

    bool SectionExists(const QString &section) const;
    bool ValueExists(const QString &section, const QString &ident) const;
    // Key names of the section, in file order.
    QStringList ReadSection(const QString &section) const;
    QStringList ReadSections() const;
    // "key=value" lines of the section (trimmed), in file order.
    QStringList ReadSectionValues(const QString &section) const;
    // Every non-empty line of the section exactly as written (only the line end removed).
    QStringList ReadSectionRaw(const QString &section) const;

    void EraseSection(const QString &section);
    void DeleteKey(const QString &section, const QString &ident);
    // Replaces the section's content by these "key=value" lines (one atomic write); creates it if
    // absent.
    void WriteSection(const QString &section, const QStringList &lines);

    struct Content; // the parsed file (implementation detail)

private:
    const Content &Load() const;
    template <typename Change> void Modify(Change change);

    QString FFileName;
    mutable std::shared_ptr<Content> FCache;
};
