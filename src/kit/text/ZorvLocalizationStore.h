#pragma once

#include "kit/text/LoadedLanguageCatalog.h"
#include "kit/text/ZorvLanguage.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>

// Answers texts for every language: English and Turkish from the call site, the others from
// translation packs found in a fixed list of folders and loaded once per language, with custom
// overrides above everything.
//
// Thread contract: every member may be called from any thread. m_mutex guards m_customOverrides,
// m_loadedCatalogs and m_extraSearchDirectories; packs are read and compiled outside it, so two threads
// missing the cache at once may both load a language (the last one stored wins).
class ZorvLocalizationStore {
public:
    // Where the kit's own packs live in its resources.
    static constexpr const char* bundledPacksDirectory = ":/zorvkit/Localizations";

    explicit ZorvLocalizationStore(QStringList searchDirectories = {});
    static ZorvLocalizationStore& shared();

    // The text to show: a custom override (by key, then by English text); English; Turkish unless
    // empty; else the language's packs, its fallback parent's packs, and finally English. An empty
    // key means none.
    QString resolve(const QString& key, const QString& en, const QString& tr, ZorvLanguage language) const;
    QString string(const QString& key, const QString& en, const QString& tr, ZorvLanguage language) const
    {
        return resolve(key, en, tr, language);
    }

    // Loads the catalog of any language but English and Turkish now, so the first texts after a
    // language change do not wait for files.
    void preloadIfNeeded(ZorvLanguage language) const;
    // Searches `folder` before every other folder from now on; forgets the loaded catalogs.
    void registerSearchDirectory(const QString& folder);
    void reloadCatalogs();
    QStringList extraSearchDirectories() const;

    // Replaces the custom overrides with one pack file (a flat object of texts, or a pack's "strings";
    // ".lzfse" files are decompressed first). Throws ZorvFileError or ZorvLzfseError and keeps the
    // previous overrides when the file cannot be used.
    void loadJSONPack(const QString& path);
    void clearCustomPack();

    // ~/.local/share/Zorvantis/Localizations (XDG data home) and its "Custom" folder.
    static QString sharedSuiteLocalizationsDirectory();
    static QString customLanguagePacksDirectory();
    // The folders searched for a language, the earlier ones winning over the later ones.
    QStringList candidateDirectories() const;

    std::shared_ptr<const LoadedLanguageCatalog> catalog(ZorvLanguage language) const;

private:
    std::shared_ptr<const LoadedLanguageCatalog> loadCatalog(const QString& code) const;

    mutable std::mutex m_mutex;
    QHash<QString, QString> m_customOverrides;
    mutable QHash<QString, std::shared_ptr<const LoadedLanguageCatalog>> m_loadedCatalogs;
    QStringList m_extraSearchDirectories;
};
