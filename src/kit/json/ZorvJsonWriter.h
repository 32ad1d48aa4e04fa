#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <string_view>
#include <vector>

// A streaming writer of compact JSON (no added white space) into UTF-8 bytes, for large documents
// where building a QJsonDocument first would double the work. Callers keep the structure balanced.
class ZorvJsonWriter {
public:
    explicit ZorvJsonWriter(qsizetype reserveBytes = 0);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);

    void value(QStringView text);
    // A UUID in its canonical upper-case form, as every file of ours stores them.
    void value(const QUuid& id);
    void value(std::string_view utf8);
    void value(bool flag);
    void value(std::int64_t number);
    void value(int number) { value(static_cast<std::int64_t>(number)); }
    // Shortest text that reads back as the same double; JSON has no NaN or infinity, so those become 0.
    void value(double number);
    void null();

    const QByteArray& bytes() const { return m_out; }
    QByteArray takeBytes() { return std::move(m_out); }

private:
    void separate();
    void writeString(std::string_view utf8);

    QByteArray m_out;
    std::vector<bool> m_firstInContainer;
    bool m_afterKey = false;
};
