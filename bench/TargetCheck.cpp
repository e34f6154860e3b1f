// bench-targets SOURCE RESULTS: checks the targets a benchmark program states beside its
// benchmarks against the figures of one run (Google Benchmark's JSON output), and prints each:
// "target met: ..." or "TARGET MISSED: <benchmark>: <what>", and "target not measured: ..." for
// a benchmark the run left out or that errored. Exits 1 when a target was missed.
//
// A target is a comment line of the program's source:
//   // TARGET: <benchmark> <measure> <op> <limit>
// <benchmark> is the benchmark's name without the suffixes the library adds (iterations:, real_time);
// <measure> is "time" (the time of one iteration) or the name of one of its counters;
// <op> is <, <=, > or >=;
// <limit> is a number, with a unit s, ms or us for a time (e.g. 1s, 500ms), or a factor and
// another benchmark of the same run, whose same measure is the limit (e.g. 2 * BM_Lookup/embedded).
// With repetitions the median is compared.

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

struct Target
{
    QString line; // as written, for the messages
    QString benchmark;
    QString measure;
    QString op;
    double limit = 0;   // a number, or the factor of `relativeTo`
    QString relativeTo; // empty for a plain number
};

std::optional<double> seconds(const QString &number, const QString &unit)
{
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    if (unit.isEmpty())
        return value;
    if (unit == QLatin1String("s"))
        return value;
    if (unit == QLatin1String("ms"))
        return value / 1e3;
    if (unit == QLatin1String("us"))
        return value / 1e6;
    return std::nullopt;
}

// The targets of a source file; a malformed one is an error of the file, named with its line.
bool readTargets(const QString &path, std::vector<Target> *targets)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fprintf(stderr, "bench-targets: cannot read %s\n", qPrintable(path));
        return false;
    }
    static const QRegularExpression targetLine(QStringLiteral(R"(^\s*//\s*TARGET:\s*(.*)$)"));
    static const QRegularExpression form(QStringLiteral(
        R"(^(\S+)\s+(\S+)\s+(<=|>=|<|>)\s+(?:([0-9.]+)\s*\*\s*(\S+)|([0-9.]+)\s*(s|ms|us)?)$)"));
    int lineNo = 0;
    bool ok = true;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        ++lineNo;
        const QRegularExpressionMatch target = targetLine.match(line);
        if (!target.hasMatch())
            continue;
        const QString text = target.captured(1).trimmed();
        const QRegularExpressionMatch m = form.match(text);
        if (!m.hasMatch()) {
            fprintf(stderr, "bench-targets: %s:%d: not a target: %s\n", qPrintable(path), lineNo,
                    qPrintable(text));
            ok = false;
            continue;
        }
        Target t;
        t.line = text;
        t.benchmark = m.captured(1);
        t.measure = m.captured(2);
        t.op = m.captured(3);
        if (!m.captured(5).isEmpty()) {
            t.limit = m.captured(4).toDouble();
            t.relativeTo = m.captured(5);
        } else {
            const std::optional<double> limit = seconds(m.captured(6), m.captured(7));
            if (!limit || (!m.captured(7).isEmpty() && t.measure != QLatin1String("time"))) {
                fprintf(stderr, "bench-targets: %s:%d: not a target: %s\n", qPrintable(path), lineNo,
                        qPrintable(text));
                ok = false;
                continue;
            }
            t.limit = *limit;
        }
        targets->push_back(t);
    }
    return ok;
}

// Whether the result's name is the benchmark's: the same, or followed only by the library's own
// suffixes ("/iterations:10", "/real_time", "/repeats:3", ...).
bool isResultOf(const QString &resultName, const QString &benchmark)
{
    if (resultName == benchmark)
        return true;
    if (!resultName.startsWith(benchmark + QLatin1Char('/')))
        return false;
    const QStringList rest = resultName.mid(benchmark.size() + 1).split(QLatin1Char('/'));
    for (const QString &part : rest)
        if (!part.contains(QLatin1Char(':')) && part != QLatin1String("real_time") &&
            part != QLatin1String("process_time") && part != QLatin1String("manual_time"))
            return false;
    return true;
}

double timeInSeconds(const QJsonObject &result)
{
    const QString unit = result.value(QStringLiteral("time_unit")).toString();
    const double time = result.value(QStringLiteral("real_time")).toDouble();
    if (unit == QLatin1String("ns"))
        return time / 1e9;
    if (unit == QLatin1String("us"))
        return time / 1e6;
    if (unit == QLatin1String("ms"))
        return time / 1e3;
    return time;
}

// The measure of the benchmark in the run: the median of its repetitions, else its one figure.
std::optional<double> measured(const QJsonArray &results, const QString &benchmark, const QString &measure)
{
    std::optional<double> single;
    std::optional<double> median;
    for (const QJsonValue &value : results) {
        const QJsonObject result = value.toObject();
        const QString name = result.value(QStringLiteral("run_name"))
                                 .toString(result.value(QStringLiteral("name")).toString());
        if (!isResultOf(name, benchmark) || result.value(QStringLiteral("error_occurred")).toBool())
            continue;
        std::optional<double> figure;
        if (measure == QLatin1String("time"))
            figure = timeInSeconds(result);
        else if (result.contains(measure))
            figure = result.value(measure).toDouble();
        if (!figure)
            continue;
        const QString runType = result.value(QStringLiteral("run_type")).toString();
        if (runType == QLatin1String("aggregate")) {
            if (result.value(QStringLiteral("aggregate_name")).toString() == QLatin1String("median"))
                median = figure;
        } else if (!single) {
            single = figure;
        }
    }
    return median ? median : single;
}

QString shown(double value, const QString &measure)
{
    if (measure != QLatin1String("time"))
        return QString::number(value, 'g', 4);
    if (value >= 1)
        return QString::number(value, 'g', 4) + QStringLiteral(" s");
    if (value >= 1e-3)
        return QString::number(value * 1e3, 'g', 4) + QStringLiteral(" ms");
    return QString::number(value * 1e6, 'g', 4) + QStringLiteral(" us");
}

bool holds(double value, const QString &op, double limit)
{
    if (op == QLatin1String("<"))
        return value < limit;
    if (op == QLatin1String("<="))
        return value <= limit;
    if (op == QLatin1String(">"))
        return value > limit;
    return value >= limit;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        fprintf(stderr, "usage: bench-targets SOURCE.cpp RESULTS.json\n");
        return 2;
    }
    std::vector<Target> targets;
    if (!readTargets(QString::fromLocal8Bit(argv[1]), &targets))
        return 2;
    if (targets.empty())
        return 0;
    QFile file(QString::fromLocal8Bit(argv[2]));
    QJsonArray results;
    if (file.open(QIODevice::ReadOnly))
        results =
            QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("benchmarks")).toArray();
    bool missed = false;
    for (const Target &t : targets) {
        const std::optional<double> value = measured(results, t.benchmark, t.measure);
        std::optional<double> limit = t.limit;
        QString limitText = shown(t.limit, t.measure);
        if (!t.relativeTo.isEmpty()) {
            const std::optional<double> other = measured(results, t.relativeTo, t.measure);
            limit = other ? std::optional<double>(t.limit * *other) : std::nullopt;
            limitText = QStringLiteral("%1 × %2 (%3)")
                            .arg(QString::number(t.limit), t.relativeTo,
                                 other ? shown(*other, t.measure) : QStringLiteral("?"));
        }
        if (!value || !limit) {
            printf("target not measured: %s\n", qPrintable(t.line));
            continue;
        }
        QString what = t.measure + QLatin1Char(' ') + shown(*value, t.measure);
        if (!t.relativeTo.isEmpty())
            what += QStringLiteral(" (%1×)").arg(*value / *limit * t.limit, 0, 'f', 2);
        what += QStringLiteral(", target %1 %2").arg(t.op, limitText);
        if (holds(*value, t.op, *limit)) {
            printf("target met: %s: %s\n", qPrintable(t.benchmark), qPrintable(what));
        } else {
            printf("TARGET MISSED: %s: %s\n", qPrintable(t.benchmark), qPrintable(what));
            missed = true;
        }
    }
    fflush(stdout);
    return missed ? 1 : 0;
}
