/*
 * Matches sheets to the audio files in their own folders and keeps the result by the image's
 * stored path. find() indexes the files of each folder that holds a sheet, then resolves every
 * sheet's FILE names in order, turning sheets and names it cannot use into notes instead of
 * stopping. addUnread() adds entries without a parsed sheet, and read() completes such an entry by
 * running find() on that sheet alone.
 */
#include "core/cue/CueSheetImages.h"

#include "core/cue/CueSheetError.h"

namespace {

QString stemOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.b.wav" gives "a.b", while a name whose only dot comes first, such as ".wav", is kept
    // whole.
    return dot > 0 ? name.left(dot) : name;
}

// The audio files of one folder by name, for the lookups a FILE line needs.
struct FolderFiles {
    QHash<QString, ZorvFilePath> byName;
    QHash<QString, ZorvFilePath> byFoldedName;
    QHash<QString, ZorvFilePath> byFoldedStem; // the first file of each stem

    void add(const ZorvFilePath& path)
    {
        const QString name = QString::fromUtf8(path.fileName());
        byName.insert(name, path);
        // Of two names that differ only in case, the later file stays here, whereas the stem index
        // below keeps the first.
        byFoldedName.insert(name.toCaseFolded(), path);
        if (!byFoldedStem.contains(stemOf(name).toCaseFolded()))
            byFoldedStem.insert(stemOf(name).toCaseFolded(), path);
    }

    std::optional<ZorvFilePath> named(const QString& name) const
    {
        if (const auto found = byName.constFind(name); found != byName.cend())
            return *found;
        if (const auto found = byFoldedName.constFind(name.toCaseFolded()); found != byFoldedName.cend())
            return *found;
        // FILE "Album.wav" beside "album.flac" fails both lookups above and is found here by the
        // stem "album".
        if (const auto found = byFoldedStem.constFind(stemOf(name).toCaseFolded()); found != byFoldedStem.cend())
            return *found;
        return std::nullopt;
    }
};

} // namespace

CueSheetImages::ReadSheet CueSheetImages::ReadSheet::of(const ZorvFilePath& path)
{
    try {
        return {path, std::make_shared<const CueSheetFile>(CueSheetFile::read(path)), {}};
    } catch (const CueSheetError& error) {
        // The failure is carried as text so that one bad sheet does not end the reading of the
        // others; find() turns it into a note.
        return {path, nullptr, error.description()};
    }
}

CueSheetImages CueSheetImages::find(const QList<ZorvFilePath>& sheets, const QList<ZorvFilePath>& audioFiles, QStringList& notes)
{
    QList<ReadSheet> read;
    read.reserve(sheets.size());
    for (const ZorvFilePath& sheet : sheets)
        read.append(ReadSheet::of(sheet));
    return find(read, audioFiles, notes);
}

CueSheetImages CueSheetImages::find(const QList<ReadSheet>& sheets, const QList<ZorvFilePath>& audioFiles, QStringList& notes)
{
    CueSheetImages found;
    if (sheets.isEmpty())
        return found;
    // Only the folders that hold a sheet are looked into: most of a library has none.
    QHash<QByteArray, FolderFiles> folders;
    // All folders are entered before any file is added. Two sheets in one folder replace an entry
    // that is still empty, so no indexed file is lost.
    for (const ReadSheet& sheet : sheets)
        folders.insert(sheet.path.folder().native(), {});
    for (const ZorvFilePath& file : audioFiles) {
        if (const auto folder = folders.find(file.folder().native()); folder != folders.end())
            folder->add(file);
    }

    for (const ReadSheet& read : sheets) {
        const ZorvFilePath& sheetPath = read.path;
        if (!read.file) {
            notes.append(QStringLiteral("The sheet %1 cannot be used: %2").arg(sheetPath.displayText(), read.failure));
            continue;
        }
        const std::shared_ptr<const CueSheetFile>& sheet = read.file;
        if (sheet->text.isLegacy())
            notes.append(QStringLiteral("The sheet %1 is not UTF-8; it was read as %2.")
                             .arg(sheetPath.displayText(), QString::fromLatin1(sheet->text.encoding)));
        // The loop above entered the folder of every sheet, so this lookup finds an existing
        // entry, possibly one without files.
        const FolderFiles& beside = folders[sheetPath.folder().native()];
        for (const QString& name : sheet->sheet.files()) {
            // A FILE line names a file beside the sheet; a path in it is taken by its last part.
            const QString plainName = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
            // "C:\Rips\Album.wav" is looked up as "Album.wav". Without a separator both searches
            // give -1, and the whole name is used.
            std::optional<ZorvFilePath> image = beside.named(plainName);
            // A sheet of one file beside one audio file describes it, whatever name it remembers.
            if (!image && sheet->sheet.files().size() == 1 && beside.byName.size() == 1)
                image = *beside.byName.cbegin();
            if (!image) {
                notes.append(QStringLiteral("The sheet %1 names \"%2\", which is not beside it.").arg(sheetPath.displayText(), name));
                continue;
            }
            const QString key = image->toStoredText();
            // Checked before inserting because QHash::insert would replace the entry of the
            // earlier sheet.
            if (found.m_images.contains(key)) {
                notes.append(QStringLiteral("%1 is named by two sheets; %2 is not used for it.")
                                 .arg(image->displayText(), sheetPath.displayText()));
                continue;
            }
            // The name is stored as the sheet spells it, path included, so it still equals the
            // `file` of the tracks it covers.
            found.m_images.insert(key, Image{sheet->path, sheet->modified, sheet, name});
        }
    }
    return found;
}

void CueSheetImages::addUnread(const ZorvFilePath& sheet, const std::optional<QDateTime>& modified, const QStringList& images)
{
    for (const QString& image : images) {
        // Entries already present win, so a sheet parsed by find() is not displaced by an unread
        // one.
        if (!m_images.contains(image))
            m_images.insert(image, Image{sheet, modified, nullptr, {}});
    }
}

CueSheetImages::Image CueSheetImages::read(const Image& image, const ZorvFilePath& imagePath, const QList<ZorvFilePath>& audioFiles)
{
    if (image.sheet)
        return image;
    QStringList notes;
    const CueSheetImages found = find({image.sheetPath}, audioFiles, notes);
    // `found` ends with this call, so the Image is returned as a copy, whose shared pointer keeps
    // the parsed sheet alive.
    if (const Image* read = found.image(imagePath.toStoredText()))
        return *read;
    throw CueSheetError(notes.value(0, QStringLiteral("The sheet %1 no longer names %2.").arg(image.sheetPath.displayText(), imagePath.displayText())));
}

const CueSheetImages::Image* CueSheetImages::image(const QString& storedPath) const
{
    const auto found = m_images.constFind(storedPath);
    // The pointer leads into the hash and must not be kept across a change to m_images or beyond
    // this object's life.
    return found == m_images.cend() ? nullptr : &*found;
}
