#include "core/cue/CueSheetImages.h"

#include "core/cue/CueSheetError.h"

namespace {

QString stemOf(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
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
        if (const auto found = byFoldedStem.constFind(stemOf(name).toCaseFolded()); found != byFoldedStem.cend())
            return *found;
        return std::nullopt;
    }
};

} // namespace

CueSheetImages CueSheetImages::find(const QList<ZorvFilePath>& sheets, const QList<ZorvFilePath>& audioFiles, QStringList& notes)
{
    CueSheetImages found;
    if (sheets.isEmpty())
        return found;
    QHash<QByteArray, FolderFiles> folders;
    for (const ZorvFilePath& file : audioFiles)
        folders[file.folder().native()].add(file);

    for (const ZorvFilePath& sheetPath : sheets) {
        std::shared_ptr<const CueSheetFile> sheet;
        try {
            sheet = std::make_shared<const CueSheetFile>(CueSheetFile::read(sheetPath));
        } catch (const CueSheetError& error) {
            notes.append(QStringLiteral("The sheet %1 cannot be used: %2").arg(sheetPath.displayText(), error.description()));
            continue;
        }
        if (sheet->text.isLegacy())
            notes.append(QStringLiteral("The sheet %1 is not UTF-8; it was read as %2.")
                             .arg(sheetPath.displayText(), QString::fromLatin1(sheet->text.encoding)));
        const FolderFiles& beside = folders[sheetPath.folder().native()];
        for (const QString& name : sheet->sheet.files()) {
            // A FILE line names a file beside the sheet; a path in it is taken by its last part.
            const QString plainName = name.mid(std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
            std::optional<ZorvFilePath> image = beside.named(plainName);
            // A sheet of one file beside one audio file describes it, whatever name it remembers.
            if (!image && sheet->sheet.files().size() == 1 && beside.byName.size() == 1)
                image = *beside.byName.cbegin();
            if (!image) {
                notes.append(QStringLiteral("The sheet %1 names \"%2\", which is not beside it.").arg(sheetPath.displayText(), name));
                continue;
            }
            const QString key = image->toStoredText();
            if (found.m_images.contains(key)) {
                notes.append(QStringLiteral("%1 is named by two sheets; %2 is not used for it.")
                                 .arg(image->displayText(), sheetPath.displayText()));
                continue;
            }
            found.m_images.insert(key, Image{sheet, name});
        }
    }
    return found;
}

const CueSheetImages::Image* CueSheetImages::image(const QString& storedPath) const
{
    const auto found = m_images.constFind(storedPath);
    return found == m_images.cend() ? nullptr : &*found;
}
