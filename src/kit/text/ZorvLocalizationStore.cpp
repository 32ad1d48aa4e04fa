/*
 * Answers text lookups from custom overrides, the texts given at the call and catalogs loaded from
 * pack files on demand. resolve asks catalog, which keeps one immutable catalog per language code
 * and builds a missing one by merging the packs of all candidate folders. The mutex guards the
 * overrides, the extra folders and the cache, but is not held while files are read. Changing the
 * folders or calling reloadCatalogs empties the cache, and the next lookup loads again.
 */
#include "kit/text/ZorvLocalizationStore.h"

#include "kit/files/ZorvFileError.h"
#include "kit/lzfse/ZorvLzfseDecoder.h"
#include "kit/lzfse/ZorvLzfseError.h"
#include "kit/text/ZorvLocalizationPack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <optional>

namespace {

bool isCompressed(const QString& path)
{
    // Only the last extension counts, so "de.json.lzfse" is compressed and "de.json" is not.
    return QFileInfo(path).suffix().toLower() == u"lzfse";
}

std::optional<QByteArray> readPackBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    // readAll returns whatever it got before an error, so this check keeps a truncated pack from
    // being used.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    if (!isCompressed(path))
        return bytes;
    try {
        return ZorvLzfseDecoder::decode(bytes);
    } catch (const ZorvLzfseError&) {
        // A damaged compressed pack is treated like an unreadable file, which lets loadCatalog go
        // on to the plain one.
        return std::nullopt;
    }
}

template <typename Map>
void mergeNonEmpty(Map& into, const QMap<QString, QString>& from)
{
    // An empty value means untranslated. Skipping it keeps a translation that was already merged
    // from a folder of lower priority.
    for (auto entry = from.cbegin(); entry != from.cend(); ++entry) {
        if (!entry.value().isEmpty())
            into.insert(entry.key(), entry.value());
    }
}

// Merges one pack file; false when it cannot be read, decompressed or decoded.
bool mergePackFile(const QString& path, QHash<QString, QString>& strings, QMap<QString, QString>& templates)
{
    const std::optional<QByteArray> bytes = readPackBytes(path);
    if (!bytes)
        return false;
    // All members of a pack are optional, so a flat file can also decode as a pack without
    // content. Such a result is not accepted here, and the file is read as a flat object instead.
    if (const auto pack = ZorvLocalizationPack::decode(*bytes); pack && !(pack->strings.isEmpty() && pack->templates.isEmpty())) {
        mergeNonEmpty(strings, pack->strings);
        mergeNonEmpty(templates, pack->templates);
        return true;
    }
    if (const auto flat = ZorvLocalizationPack::decodeFlatStrings(*bytes)) {
        mergeNonEmpty(strings, *flat);
        return true;
    }
    return false;
}

} // namespace

ZorvLocalizationStore::ZorvLocalizationStore(QStringList searchDirectories)
    : m_extraSearchDirectories(std::move(searchDirectories))
{
}

ZorvLocalizationStore& ZorvLocalizationStore::shared()
{
    static ZorvLocalizationStore store;
    return store;
}

QString ZorvLocalizationStore::resolve(const QString& key, const QString& en, const QString& tr,
                                       ZorvLanguage language) const
{
    {
        // Overrides come before everything else, for English and Turkish too, and the key goes
        // before the English text. The block releases the lock before catalog, which takes the
        // mutex itself and may read files.
        const std::lock_guard lock(m_mutex);
        if (!key.isEmpty()) {
            if (QString value = m_customOverrides.value(key); !value.isEmpty())
                return value;
        }
        if (QString value = m_customOverrides.value(en); !value.isEmpty())
            return value;
    }
    if (language == ZorvLanguage::en)
        return en;
    if (language == ZorvLanguage::tr)
        return tr.isEmpty() ? en : tr;
    if (auto translated = catalog(language)->lookup(key, en))
        return *translated;
    // The parent is asked only when the language's own catalog has nothing, so zh-Hant shows a
    // zh-Hans text before it falls back to English.
    if (const auto parent = language.fallbackParent()) {
        if (auto translated = catalog(*parent)->lookup(key, en))
            return *translated;
    }
    return en;
}

void ZorvLocalizationStore::preloadIfNeeded(ZorvLanguage language) const
{
    // English and Turkish are answered from the arguments of resolve and need no catalog.
    if (language != ZorvLanguage::en && language != ZorvLanguage::tr)
        catalog(language);
}

void ZorvLocalizationStore::registerSearchDirectory(const QString& folder)
{
    const std::lock_guard lock(m_mutex);
    // The folder registered last is searched first; one that is already listed keeps its place.
    // The cache is emptied in both cases, so packs added to a known folder are picked up.
    if (!m_extraSearchDirectories.contains(folder))
        m_extraSearchDirectories.prepend(folder);
    m_loadedCatalogs.clear();
}

void ZorvLocalizationStore::reloadCatalogs()
{
    const std::lock_guard lock(m_mutex);
    m_loadedCatalogs.clear();
}

QStringList ZorvLocalizationStore::extraSearchDirectories() const
{
    const std::lock_guard lock(m_mutex);
    return m_extraSearchDirectories;
}

// Replaces all overrides with the texts of one file. Unlike the loading of catalogs, it reports
// failures by throwing, and as the new set is swapped in only at the end, a failed load leaves the
// previous overrides in place.
void ZorvLocalizationStore::loadJSONPack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ZorvFileError::cannotOpen(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw ZorvFileError::cannotRead(path, file.errorString());
    if (isCompressed(path))
        bytes = ZorvLzfseDecoder::decode(bytes);

    std::optional<QMap<QString, QString>> texts = ZorvLocalizationPack::decodeFlatStrings(bytes);
    if (!texts) {
        // Only the fixed texts of a structured pack are taken; overrides are looked up by exact
        // text, so its templates have no use here.
        if (const auto pack = ZorvLocalizationPack::decode(bytes))
            texts = pack->strings;
    }
    if (!texts) {
        throw ZorvFileError(QStringLiteral("The translation pack “%1” couldn’t be read because it isn’t in the "
                                           "correct format.")
                                .arg(QFileInfo(path).fileName()));
    }
    QHash<QString, QString> overrides;
    // Empty values are copied too; resolve ignores them.
    for (auto entry = texts->cbegin(); entry != texts->cend(); ++entry)
        overrides.insert(entry.key(), entry.value());
    const std::lock_guard lock(m_mutex);
    m_customOverrides = std::move(overrides);
}

void ZorvLocalizationStore::clearCustomPack()
{
    const std::lock_guard lock(m_mutex);
    m_customOverrides.clear();
}

QString ZorvLocalizationStore::sharedSuiteLocalizationsDirectory()
{
    QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dataHome.isEmpty())
        dataHome = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(dataHome).filePath(QStringLiteral("Zorvantis/Localizations"));
}

QString ZorvLocalizationStore::customLanguagePacksDirectory()
{
    return QDir(sharedSuiteLocalizationsDirectory()).filePath(QStringLiteral("Custom"));
}

QStringList ZorvLocalizationStore::candidateDirectories() const
{
    // The order is the priority: registered folders, the custom packs, the bundled packs, then the
    // folder shared by the suite.
    QStringList folders = extraSearchDirectories();
    folders << customLanguagePacksDirectory() << QString::fromLatin1(bundledPacksDirectory)
            << sharedSuiteLocalizationsDirectory();
    return folders;
}

std::shared_ptr<const LoadedLanguageCatalog> ZorvLocalizationStore::catalog(ZorvLanguage language) const
{
    const QString code = language.rawValue();
    {
        const std::lock_guard lock(m_mutex);
        if (const auto found = m_loadedCatalogs.constFind(code); found != m_loadedCatalogs.cend())
            return *found;
    }
    // Runs without the lock, because loadCatalog reads files and takes the mutex itself through
    // extraSearchDirectories. Two threads may therefore load the same language at once; each gets
    // a complete catalog, and the later insert stays in the cache.
    std::shared_ptr<const LoadedLanguageCatalog> loaded = loadCatalog(code);
    const std::lock_guard lock(m_mutex);
    // An empty result is cached as well, so a language without packs does not search the folders
    // on every lookup.
    m_loadedCatalogs.insert(code, loaded);
    return loaded;
}

std::shared_ptr<const LoadedLanguageCatalog> ZorvLocalizationStore::loadCatalog(const QString& code) const
{
    QHash<QString, QString> strings;
    QMap<QString, QString> templates;
    const QStringList folders = candidateDirectories();
    // From the last folder to the first, so that earlier folders overwrite later ones.
    for (auto folder = folders.crbegin(); folder != folders.crend(); ++folder) {
        const QDir directory(*folder);
        // Each folder contributes at most one file. The compressed one is preferred, and the plain
        // one is used when the former is absent or cannot be merged.
        for (const QString& name : {code + QStringLiteral(".json.lzfse"), code + QStringLiteral(".json")}) {
            const QString path = directory.filePath(name);
            if (QFile::exists(path) && mergePackFile(path, strings, templates))
                break;
        }
    }
    if (strings.isEmpty() && templates.isEmpty())
        return LoadedLanguageCatalog::empty();
    // Texts from different folders are combined entry by entry: if the bundled and the custom pack
    // both translate "Open", the custom text wins, and entries found only in the bundled pack
    // remain.
    return std::make_shared<const LoadedLanguageCatalog>(LoadedLanguageCatalog::build(std::move(strings), templates));
}
