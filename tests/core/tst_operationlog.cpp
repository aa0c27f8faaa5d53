// The operation log file: one whole entry per line, readable after a crash
// that tore the last line, bounded in size, and never in the way of the
// operation when it cannot be written.
#include "datalogger/core/OperationLog.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using namespace hx;

namespace {

QDateTime at(int minute)
{
    return QDateTime(QDate(2026, 5, 1), QTime(10, minute, 0), Qt::OffsetFromUTC, 2 * 3600);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(bytes);
}

} // namespace

class TestOperationLog : public QObject {
    Q_OBJECT
private slots:
    void entriesRoundTripOneLineEach();
    void tornLastLineIsSkippedAndNotJoined();
    void unwritableFolderToldOnce();
    void fileStaysBounded();
    void oversizedFileReadsItsNewestEntries();
    void csvQuotesWhatNeedsIt();
};

void TestOperationLog::entriesRoundTripOneLineEach()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/ops.jsonl"); // the folder is made
    OperationLog log(path);
    int minute = 0;
    log.setClock([&] { return at(minute++); });
    const QJsonArray channels {QJsonObject {{"channel", "3"}, {"physId", "NET1.A"}, {"outcome", "reset"}}};
    QVERIFY(log.append("NET1.HRV_Main", "Store configurations to datalogger", "complete"));
    QVERIFY(log.append("NET1.HRV_Main", "Reset unused channels", "not complete", channels));
    // Texts with line ends and quotes stay on their line.
    QVERIFY(log.append("NET2.\"odd\"\r\nname", "Load data from datalogger", "not complete"));

    const QList<QByteArray> lines = fileBytes(path).split('\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.last().isEmpty());
    QVERIFY(lines[0].startsWith("{\"datalogger\":\"NET1.HRV_Main\""));
    QVERIFY(lines[0].contains("\"time\":\"2026-05-01T10:00:00+02:00\""));

    const QList<OperationLogEntry> e = log.entries();
    QCOMPARE(e.size(), 3);
    QCOMPARE(e[0].operation, QStringLiteral("Store configurations to datalogger"));
    QCOMPARE(e[0].time, at(0));
    QCOMPARE(e[0].timeText(), QStringLiteral("2026-05-01T10:00:00+02:00"));
    QVERIFY(e[0].channels.isEmpty());
    QCOMPARE(e[1].outcome, QStringLiteral("not complete"));
    QCOMPARE(e[1].channels, channels);
    QCOMPARE(e[2].datalogger, QStringLiteral("NET2.\"odd\"\r\nname"));
}

void TestOperationLog::tornLastLineIsSkippedAndNotJoined()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ops.jsonl");
    OperationLog log(path);
    log.setClock([] { return at(1); });
    QVERIFY(log.append("DL", "MasterReset", "complete"));
    // A crash in the middle of the next line.
    appendBytes(path, "{\"datalogger\":\"DL\",\"operation\":\"Sto");
    QCOMPARE(log.entries().size(), 1);

    QVERIFY(log.append("DL", "Load data from datalogger", "complete"));
    const QList<OperationLogEntry> e = log.entries();
    QCOMPARE(e.size(), 2);
    QCOMPARE(e[1].operation, QStringLiteral("Load data from datalogger"));
    // Lines that are not entries are skipped too.
    appendBytes(
        path, "\nnot json\n[1,2]\n{\"time\":\"yesterday\",\"datalogger\":\"\",\"operation\":\"\",\"outcome\":\"\"}\n");
    QCOMPARE(log.entries().size(), 2);
}

void TestOperationLog::unwritableFolderToldOnce()
{
    QTemporaryDir dir;
    // The log's folder is a file: no folder can be made there (also as root).
    const QString blocker = dir.filePath("blocked");
    appendBytes(blocker, "x");
    OperationLog log(blocker + "/ops.jsonl");
    QStringList told;
    log.setFailureHandler([&](const QString &reason) { told.append(reason); });
    QVERIFY(!log.append("DL", "Store configurations to datalogger", "complete"));
    QVERIFY(!log.append("DL", "Load data from datalogger", "complete"));
    QCOMPARE(told.size(), 1);
    QVERIFY(!told.first().isEmpty());

    // Writable again: it records, and a later failure is told again.
    QVERIFY(QFile::remove(blocker));
    QVERIFY(log.append("DL", "MasterReset", "complete"));
    QCOMPARE(log.entries().size(), 1);
    // The file's place taken by a folder: told again.
    QVERIFY(QFile::remove(blocker + "/ops.jsonl"));
    QVERIFY(QDir().mkpath(blocker + "/ops.jsonl"));
    QVERIFY(!log.append("DL", "MasterReset", "complete"));
    QCOMPARE(told.size(), 2);
}

void TestOperationLog::fileStaysBounded()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ops.jsonl");
    const qint64 maxBytes = 400;
    OperationLog log(path, maxBytes);
    int minute = 0;
    log.setClock([&] { return at(minute++); });
    for (int i = 0; i < 30; ++i)
        QVERIFY(log.append("DL", QStringLiteral("op %1").arg(i), "complete"));
    QVERIFY(QFileInfo(path).size() <= maxBytes);
    QVERIFY(QFileInfo(log.previousPath()).size() <= maxBytes);
    // The newest entries, in order, without a gap.
    const QList<OperationLogEntry> e = log.entries();
    QVERIFY(e.size() >= 2);
    for (int i = 0; i < e.size(); ++i)
        QCOMPARE(e[i].operation, QStringLiteral("op %1").arg(30 - e.size() + i));
}

// A file far past the bound (not written by this log: copied in, or kept by
// an older program) is read from its end only, so that the log window opens
// at once with the newest entries instead of reading it all into memory.
void TestOperationLog::oversizedFileReadsItsNewestEntries()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ops.jsonl");
    QByteArray bytes;
    for (int i = 0; i < 200; ++i)
        bytes += OperationLog::toLine({at(i % 60), "DL", QStringLiteral("op %1").arg(i), "complete", {}}) + '\n';
    appendBytes(path, bytes);
    const qint64 maxBytes = 1000;
    QVERIFY(bytes.size() > 10 * maxBytes);

    const QList<OperationLogEntry> e = OperationLog(path, maxBytes).entries();
    QVERIFY(!e.isEmpty());
    QVERIFY(e.size() < 100);
    // Whole entries only, the newest last, without a gap.
    for (int i = 0; i < e.size(); ++i)
        QCOMPARE(e[i].operation, QStringLiteral("op %1").arg(200 - e.size() + i));
}

void TestOperationLog::csvQuotesWhatNeedsIt()
{
    OperationLogEntry plain {at(0), "NET1.HRV_Main", "MasterReset", "complete", {}};
    OperationLogEntry odd {at(1), "a,b", "say \"hi\"", "line\nend", QJsonArray {QJsonObject {{"channel", "1"}}}};
    const QString csv = QString::fromUtf8(OperationLog::toCsv({plain, odd}));
    QCOMPARE(csv,
             QStringLiteral("Time,Datalogger,Operation,Outcome,Channels\r\n"
                            "2026-05-01T10:00:00+02:00,NET1.HRV_Main,MasterReset,complete,\r\n"
                            "2026-05-01T10:01:00+02:00,\"a,b\",\"say "
                            "\"\"hi\"\"\",\"line\nend\",\"[{\"\"channel\"\":\"\"1\"\"}]\"\r\n"));
    // JSON lines read back as they were.
    QList<OperationLogEntry> back;
    for (const QByteArray &line : OperationLog::toJsonLines({plain, odd}).split('\n')) {
        OperationLogEntry e;
        if (OperationLog::fromLine(line, &e))
            back.append(e);
    }
    QCOMPARE(back.size(), 2);
    QVERIFY(back[1] == odd);
}

QTEST_GUILESS_MAIN(TestOperationLog)
#include "tst_operationlog.moc"
