// A folder someone sent, prepared as an attacker would: links where the
// logs go, a note companion linking a private file, a picture stored inside
// that is a link, names made to look like shell commands.
#include "core/load_log.h"
#include "loader/batch_load.h"
#include "loader/row_writer.h"
#include "loader/single_load.h"
#include "platform/richtext/note_file.h"

#include "loader_test_util.h"
#include "support/watched_file.h"

#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace mosswick;
using namespace mosswick::loader;
using mosswick::files::append_log_line;
using testsupport::make_link;
using testsupport::WatchedFile;

namespace {

const QString k_log = QStringLiteral("Mosswick-Zudidudi load errors.log");

class HostileFolder : public ::testing::Test {
protected:
    HostileFolder() : cat(1), secret(home.file(".bashrc")) {}

    QString log_path() const { return cat.db_folder() + k_log; }

    BatchResult load(BatchOptions options = {})
    {
        BatchRequest r = loadertest::batch_request(source.path(), cat, log_path());
        r.options = options;
        return run_batch_load(*cat.conn, r, {});
    }

    loadertest::Catalogue cat;
    testsupport::TempDir source;
    testsupport::TempDir home;
    WatchedFile secret;
};

} // namespace

TEST_F(HostileFolder, TheLogIsNeverWrittenThroughALinkLiveOrDangling)
{
    const QString line = QStringLiteral("x;touch PWNED;.jpg\r\n");
    ASSERT_TRUE(make_link(secret.path(), log_path()));
    store::Error e = append_log_line(log_path(), line);
    EXPECT_EQ(e.code, store::k_err_path_file_access);
    EXPECT_TRUE(e.text.contains("link or not a plain file")) << e.text.toStdString();
    secret.expect_untouched();
    EXPECT_TRUE(QFileInfo(log_path()).isSymLink());

    // A link to where no file is yet: nothing is created there.
    ASSERT_TRUE(QFile::remove(log_path()));
    const QString nowhere = home.file(".profile");
    ASSERT_TRUE(make_link(nowhere, log_path()));
    e = append_log_line(log_path(), line);
    EXPECT_EQ(e.code, store::k_err_path_file_access);
    EXPECT_FALSE(QFileInfo::exists(nowhere));

    // A second name of the secret (a hard link) is refused as well.
    ASSERT_TRUE(QFile::remove(log_path()));
    ASSERT_EQ(::link(QFile::encodeName(secret.path()).constData(), QFile::encodeName(log_path()).constData()), 0);
    EXPECT_EQ(append_log_line(log_path(), line).code, store::k_err_path_file_access);
    secret.expect_untouched();

    // A pipe: refused at once, never waited on.
    ASSERT_TRUE(QFile::remove(log_path()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(log_path()).constData(), 0644), 0);
    EXPECT_TRUE(append_log_line(log_path(), line));

    // A plain log is appended to as before.
    ASSERT_TRUE(QFile::remove(log_path()));
    EXPECT_FALSE(append_log_line(log_path(), line));
    EXPECT_FALSE(append_log_line(log_path(), line));
    EXPECT_EQ(testsupport::read_all(log_path()), (line + line).toUtf8());
}

TEST_F(HostileFolder, ABatchLoadGoesOnPastALinkedLogAndSaysSo)
{
    // The catalogue holds pic001.jpg already: loading it again is logged.
    loadertest::picture(source.path(), "pic001.jpg");
    loadertest::picture(source.path(), "x;touch PWNED;.jpg");
    loadertest::picture(source.path(), "new.jpg");
    ASSERT_TRUE(make_link(secret.path(), log_path()));
    const BatchResult r = load();
    EXPECT_EQ(r.outcome, BatchOutcome::Done);
    EXPECT_EQ(r.loaded, 2);
    EXPECT_TRUE(r.errors);
    EXPECT_TRUE(r.log_error.startsWith("Error 75 - ")) << r.log_error.toStdString();
    EXPECT_TRUE(r.log_error.contains(k_log)) << r.log_error.toStdString();
    secret.expect_untouched();

    // With the link gone the same skip is logged, the odd name kept as text.
    ASSERT_TRUE(QFile::remove(log_path()));
    ASSERT_TRUE(cat.conn->exec("DELETE FROM demopicture WHERE picfile <> 'pic001.jpg'").ok());
    ASSERT_TRUE(cat.conn->exec("UPDATE demopicture SET picfile = 'x;touch PWNED;.jpg'").ok());
    const BatchResult again = load();
    EXPECT_EQ(again.outcome, BatchOutcome::Done);
    EXPECT_TRUE(again.log_error.isEmpty());
    const QString log = QString::fromUtf8(testsupport::read_all(log_path()));
    EXPECT_TRUE(log.endsWith(" - File name: x;touch PWNED;.jpg\r\n")) << log.toStdString();
    EXPECT_EQ(log.count("\r\n"), 1);
    EXPECT_FALSE(QFileInfo::exists(source.file("PWNED")));
    EXPECT_FALSE(QFileInfo::exists(cat.db_folder() + "PWNED"));
    secret.expect_untouched();
}

TEST_F(HostileFolder, ALinkedNoteCompanionIsNotStoredButLogged)
{
    const WatchedFile key(home.file("id_rsa"), "-----BEGIN PRIVATE KEY-----\nsecret\n");
    loadertest::picture(source.path(), "holiday.jpg");
    ASSERT_TRUE(make_link(key.path(), source.file("holiday.txt")));
    loadertest::picture(source.path(), "beach.jpg");
    loadertest::text_file(source.path(), "beach.txt", "sand");
    BatchOptions o;
    o.companion_text_in = true;
    const BatchResult r = load(o);
    EXPECT_EQ(r.outcome, BatchOutcome::Done);
    EXPECT_EQ(r.loaded, 2);
    EXPECT_TRUE(r.errors);
    const auto holiday = cat.row("holiday.jpg");
    EXPECT_EQ(holiday.note.toString(), "holiday.jpg");
    EXPECT_FALSE(holiday.movfile.isValid());
    EXPECT_FALSE(holiday.addnote.isValid());
    EXPECT_EQ(cat.row("beach.jpg").note.toString(), "sand");
    // The link stays where it was, the key unread and unmoved.
    EXPECT_TRUE(QFileInfo(source.file("holiday.txt")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(cat.db_folder() + "holiday.txt"));
    key.expect_untouched();
    const QString log = QString::fromUtf8(testsupport::read_all(log_path()));
    EXPECT_TRUE(log.endsWith(" - File name: holiday.txt\r\n")) << log.toStdString();

    // A dangling link, and one to a folder, are skipped the same way.
    for (const QString& target : {home.file("gone.txt"), home.path()}) {
        ASSERT_TRUE(cat.conn->exec("DELETE FROM demopicture WHERE picfile <> 'pic001.jpg'").ok());
        ASSERT_TRUE(QFile::remove(source.file("holiday.txt")));
        ASSERT_TRUE(make_link(target, source.file("holiday.txt")));
        QFile::remove(source.file("beach.txt"));
        const BatchResult again = load(o);
        EXPECT_EQ(again.outcome, BatchOutcome::Done) << again.message.toStdString();
        EXPECT_EQ(cat.row("holiday.jpg").note.toString(), "holiday.jpg");
    }
}

TEST_F(HostileFolder, APictureStoredInsideIsNeverReadThroughALink)
{
    const QString real = loadertest::picture(home.path(), "real.jpg");
    const QByteArray bytes = testsupport::read_all(real);
    ASSERT_TRUE(make_link(real, source.file("linked.jpg")));
    loadertest::picture(source.path(), "plain.gif", "gif");

    const InsideCheck check = check_inside(source.file("linked.jpg"), "linked.jpg");
    EXPECT_EQ(check.verdict, InsideVerdict::NotPlainFile);
    EXPECT_TRUE(inside_refusal_message(check).contains("link")) << inside_refusal_message(check).toStdString();

    BatchOptions o;
    o.pictures_inside = true;
    const BatchResult r = load(o);
    EXPECT_EQ(r.outcome, BatchOutcome::Done);
    EXPECT_EQ(r.loaded, 1);
    EXPECT_TRUE(r.errors);
    EXPECT_EQ(cat.row("plain.gif").inoutpic.toInt(), 1);
    EXPECT_TRUE(QString::fromUtf8(testsupport::read_all(log_path())).endsWith(" - File name: linked.jpg\r\n"));
    EXPECT_EQ(testsupport::read_all(real), bytes);

    // The single load refuses it with the same words, and writes nothing.
    SingleLoadRequest one;
    one.folder = source.path();
    one.picture = "linked.jpg";
    one.inside = true;
    one.data_folder = cat.data_folder();
    const qsizetype rows = cat.rows().size();
    const SingleLoadResult s = commit_single_load(*cat.conn, one);
    EXPECT_EQ(s.status, SingleLoadStatus::Refused);
    EXPECT_EQ(s.message, inside_refusal_message(check));
    EXPECT_EQ(qsizetype(cat.rows().size()), rows);
}

TEST_F(HostileFolder, AHardLinkToAnotherFileIsNeitherReadNorMovedButLogged)
{
    // A second name of a private file, placed as a note companion and as a
    // picture to be stored inside.
    const WatchedFile key(home.file("id_rsa"), "-----BEGIN PRIVATE KEY-----\nsecret\n");
    const QString real = loadertest::picture(home.path(), "real.jpg");
    const QByteArray real_bytes = testsupport::read_all(real);
    auto hard_link = [](const QString& target, const QString& name) {
        return ::link(QFile::encodeName(target).constData(), QFile::encodeName(name).constData()) == 0;
    };
    loadertest::picture(source.path(), "holiday.jpg");
    ASSERT_TRUE(hard_link(key.path(), source.file("holiday.txt")));
    loadertest::picture(source.path(), "beach.jpg");
    loadertest::text_file(source.path(), "beach.txt", "sand");

    BatchOptions notes;
    notes.companion_text_in = true;
    const BatchResult r = load(notes);
    EXPECT_EQ(r.outcome, BatchOutcome::Done) << r.message.toStdString();
    EXPECT_EQ(r.loaded, 2);
    EXPECT_TRUE(r.errors);
    EXPECT_EQ(cat.row("holiday.jpg").note.toString(), "holiday.jpg");
    EXPECT_EQ(cat.row("beach.jpg").note.toString(), "sand");
    EXPECT_TRUE(QFileInfo::exists(source.file("holiday.txt")));
    EXPECT_FALSE(QFileInfo::exists(cat.db_folder() + "holiday.txt"));
    EXPECT_TRUE(QFileInfo::exists(cat.db_folder() + "beach.txt"));
    key.expect_untouched();
    EXPECT_TRUE(QString::fromUtf8(testsupport::read_all(log_path())).endsWith(" - File name: holiday.txt\r\n"));
    // Nor is it read when asked for by path.
    QString why;
    EXPECT_FALSE(richtext::read_note_file(source.file("holiday.txt"), &why, richtext::NoteLinks::Refuse));
    EXPECT_TRUE(why.contains("a link, not a plain file")) << why.toStdString();

    // Stored inside: the batch logs it, the single load refuses it.
    ASSERT_TRUE(hard_link(real, source.file("linked.jpg")));
    EXPECT_EQ(check_inside(source.file("linked.jpg"), "linked.jpg").verdict, InsideVerdict::NotPlainFile);
    ASSERT_TRUE(QFile::remove(log_path()));
    BatchOptions inside;
    inside.pictures_inside = true;
    const qsizetype rows = cat.rows().size();
    const BatchResult in = load(inside);
    EXPECT_EQ(in.outcome, BatchOutcome::Done) << in.message.toStdString();
    EXPECT_TRUE(QString::fromUtf8(testsupport::read_all(log_path())).contains(" - File name: linked.jpg\r\n"));
    for (const auto& row : cat.rows())
        EXPECT_NE(row.picfile.toString(), "linked.jpg");
    SingleLoadRequest one;
    one.folder = source.path();
    one.picture = "linked.jpg";
    one.inside = true;
    one.data_folder = cat.data_folder();
    const SingleLoadResult s = commit_single_load(*cat.conn, one);
    EXPECT_EQ(s.status, SingleLoadStatus::Refused);
    EXPECT_TRUE(s.message.contains("link")) << s.message.toStdString();
    EXPECT_EQ(qsizetype(cat.rows().size()), rows + in.loaded);
    EXPECT_EQ(testsupport::read_all(real), real_bytes);
}
