// Writes the built-in texts of LocalizedText from the Japanese table, so the table is the one
// place a Japanese text lives. The record's fields (their Q_PROPERTY lines) give the keys and
// their order; the table must have exactly those keys, each a text (a list of texts for a
// QStringList field). Any difference fails with the keys named.
// Usage: textgen RECORD_HEADER TABLE_JSON OUTPUT_CPP
#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>

#include <cstdio>

namespace {

struct Field {
    QString type; // QString or QStringList
    QString name;
};

int fail(const QString &message)
{
    std::fprintf(stderr, "textgen: %s\n", message.toUtf8().constData());
    return 1;
}

bool readFile(const QString &path, QByteArray &out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();
    return true;
}

// The Q_PROPERTY lines of the LocalizedText gadget, in order.
QList<Field> recordFields(const QString &header)
{
    const qsizetype start = header.indexOf(QLatin1String("struct LocalizedText"));
    if (start < 0)
        return {};
    static const QRegularExpression re(QStringLiteral("^\\s*Q_PROPERTY\\(\\s*(QString|QStringList)\\s+(\\w+)\\s"),
                                       QRegularExpression::MultilineOption);
    QList<Field> fields;
    for (auto it = re.globalMatch(header, start); it.hasNext();) {
        const auto m = it.next();
        fields.append({m.captured(1), m.captured(2)});
    }
    return fields;
}

// A C++ string literal body for `text` (UTF-8 kept as is; the sources are UTF-8).
QByteArray literal(const QString &text)
{
    QByteArray out;
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned char>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4)
        return fail(QStringLiteral("usage: textgen RECORD_HEADER TABLE_JSON OUTPUT_CPP"));
    const QString headerPath = QString::fromLocal8Bit(argv[1]);
    const QString tablePath = QString::fromLocal8Bit(argv[2]);
    const QString outPath = QString::fromLocal8Bit(argv[3]);

    QByteArray headerBytes;
    if (!readFile(headerPath, headerBytes))
        return fail(QStringLiteral("cannot read ") + headerPath);
    const QList<Field> fields = recordFields(QString::fromUtf8(headerBytes));
    if (fields.isEmpty())
        return fail(headerPath + QStringLiteral(": no LocalizedText fields found"));

    QByteArray tableBytes;
    if (!readFile(tablePath, tableBytes))
        return fail(QStringLiteral("cannot read ") + tablePath);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(tableBytes, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(tablePath + QStringLiteral(": ") + error.errorString() + QStringLiteral(" at offset ") +
                    QString::number(error.offset));
    if (!doc.isObject())
        return fail(tablePath + QStringLiteral(": not a JSON object"));
    const QJsonObject table = doc.object();

    QStringList names;
    QStringList missing;
    QStringList badType;
    for (const Field &f : fields) {
        names << f.name;
        if (!table.contains(f.name)) {
            missing << f.name;
            continue;
        }
        const QJsonValue v = table.value(f.name);
        bool ok = f.type == QLatin1String("QString") ? v.isString() : v.isArray();
        if (ok && v.isArray())
            for (const QJsonValue &e : v.toArray())
                ok = ok && e.isString();
        if (!ok)
            badType << f.name + QStringLiteral(" (") + f.type + u')';
    }
    QStringList extra;
    for (const QString &key : table.keys())
        if (!names.contains(key))
            extra << key;

    QStringList problems;
    if (!missing.isEmpty())
        problems << tablePath + QStringLiteral(" lacks keys the LocalizedText record has: ") + missing.join(QStringLiteral(", "));
    if (!extra.isEmpty())
        problems << tablePath + QStringLiteral(" has keys the LocalizedText record lacks: ") + extra.join(QStringLiteral(", "));
    if (!badType.isEmpty())
        problems << tablePath + QStringLiteral(" has values of the wrong type for: ") + badType.join(QStringLiteral(", "));
    if (!problems.isEmpty())
        return fail(problems.join(u'\n') + QStringLiteral("\n(add or remove the key in both the record and every table)"));

    // A constructor with every text field in record order; the list field stays absent,
    // as a record that no table filled has no tutorial.
    QByteArray out;
    out += "// Generated by tools/textgen.cpp from the Japanese text table. Do not edit.\n";
    out += "#include \"text/LocalizedText.h\"\n\n";
    out += "LocalizedText::LocalizedText()\n";
    bool first = true;
    for (const Field &f : fields) {
        if (f.type != QLatin1String("QString"))
            continue;
        const QString text = table.value(f.name).toString();
        out += first ? "    : " : "    , ";
        first = false;
        out += f.name.toUtf8();
        out += text.isEmpty() ? QByteArray("()") : "(QStringLiteral(\"" + literal(text) + "\"))";
        out += '\n';
    }
    out += "{\n}\n";

    // Untouched when unchanged, so a table edit that does not change the texts rebuilds nothing.
    QByteArray old;
    if (readFile(outPath, old) && old == out)
        return 0;
    QSaveFile file(outPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit())
        return fail(QStringLiteral("cannot write ") + outPath);
    return 0;
}
