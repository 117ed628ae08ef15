#include "maintenance/messages.h"
#include "maintenance/update_pass.h"

#include "platform/richtext/plain_text.h"
#include "platform/richtext/rtf_reader.h"

#include "maintenance_test_util.h"
#include "support/watched_file.h"

#include <QFileInfo>

using namespace mosswick;
using namespace mosswick::maintenance;

namespace {

class UpdatePass : public CatalogueTest {
protected:
    UpdateResult run(const QStringList& names, bool notes_in = false, files::NoteTarget target = files::NoteTarget::Note,
                     std::function<bool(qint64)> advance = {})
    {
        UpdateRequest request;
        request.pictures = names;
        request.notes_in = notes_in;
        request.target = target;
        request.db_folder = db_folder();
        request.data_folder = data_folder();
        request.log_path = log_path.isEmpty() ? db_folder() + k_update_log_name : log_path;
        UpdateHooks hooks;
        hooks.advance = std::move(advance);
        hooks.now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
        return run_update_pass(*conn, request, hooks);
    }

    QByteArray log() const { return testsupport::read_all(db_folder() + k_update_log_name); }

    QString log_path;
};

} // namespace

TEST_F(UpdatePass, OutLinksTheFirstCompanionOfTheDataFolder)
{
    make(3);
    exec("UPDATE demopicture SET picfile = 'abc.jpg' WHERE numpic = 1");
    touch(data_folder() + "abc.mov");
    touch(data_folder() + "abc.avi");
    touch(data_folder() + "abc.png");   // a picture is no companion
    touch(data_folder() + "ABC.avi");   // letter case counts
    const UpdateResult r = run({"abc.jpg", "unknown.jpg"});
    EXPECT_EQ(r.outcome, UpdateOutcome::Done);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(field("movfile", 1).toString(), "abc.avi");
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(UpdatePass, OutKeepsAMovieWhileAFileOfItsBaseNameIsLeft)
{
    make(3);
    exec("UPDATE demopicture SET picfile = 'abc.jpg', movfile = 'abc.avi' WHERE numpic = 1");
    exec("UPDATE demopicture SET picfile = 'xyz.jpg', movfile = 'xyz.avi' WHERE numpic = 2");
    exec("UPDATE demopicture SET picfile = 'raw.jpg', movfile = 'raw' WHERE numpic = 3");
    touch(data_folder() + "abc.txt");
    touch(data_folder() + "raw");
    const UpdateResult r = run({"abc.jpg", "xyz.jpg", "raw.jpg"});
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(field("movfile", 1).toString(), "abc.avi");
    EXPECT_TRUE(field("movfile", 2).isNull());
    EXPECT_EQ(field("movfile", 3).toString(), "raw");
}

TEST_F(UpdatePass, OutWithoutADataFolderReportsItAndChangesNothing)
{
    make(2);
    QDir(data_folder()).removeRecursively();
    const UpdateResult r = run({"pic001.jpg"});
    EXPECT_EQ(r.outcome, UpdateOutcome::Failed);
    EXPECT_EQ(r.error.code, 76);
}

TEST_F(UpdatePass, InAppendsATextFileToTheNoteAsFreshRichText)
{
    make(2);
    exec("UPDATE demopicture SET picfile = 'abc.jpg', note = 'abc.jpg', movfile = 'abc.avi' WHERE numpic = 1");
    touch(db_folder() + "abc.txt", "hello");
    UpdateResult r = run({"abc.jpg"}, true);
    EXPECT_EQ(r.outcome, UpdateOutcome::Done);
    EXPECT_EQ(r.updated, 1);
    const QString note = field("note", 1).toString();
    EXPECT_TRUE(richtext::is_rtf(note));
    EXPECT_EQ(richtext::extract_plain_text(note), "abc.jpghello");
    EXPECT_TRUE(field("movfile", 1).isNull());
    const QByteArray line = log();
    EXPECT_TRUE(line.endsWith(" - Picture: abc.jpg - abc.txt - TXT in NOTE\r\n")) << line.toStdString();
    EXPECT_EQ(line.count('\n'), 1);
    // The file stays where it is; a second run appends its text again.
    EXPECT_TRUE(QFile::exists(db_folder() + "abc.txt"));
    r = run({"abc.jpg"}, true);
    EXPECT_EQ(richtext::extract_plain_text(field("note", 1).toString()), "abc.jpghellohello");
    EXPECT_EQ(log().count('\n'), 2);
}

TEST_F(UpdatePass, InFillsTheAdditionalNoteOrTheReference)
{
    make(2);
    exec("UPDATE demopicture SET picfile = 'a.jpg', reference = ?1 WHERE numpic = 1", {QString(250, u'r')});
    exec("UPDATE demopicture SET picfile = 'b.jpg' WHERE numpic = 2");
    touch(db_folder() + "a.txt", QByteArray(20, 'x'));
    touch(db_folder() + "b.txt", "second\r\nline");
    EXPECT_EQ(run({"a.jpg"}, true, files::NoteTarget::Reference).updated, 1);
    EXPECT_EQ(field("reference", 1).toString(), QString(250, u'r') + "xxxxx");
    EXPECT_EQ(run({"b.jpg"}, true, files::NoteTarget::AddNote).updated, 1);
    EXPECT_EQ(richtext::extract_plain_text(field("addnote", 2).toString()), "second\r\nline");
    EXPECT_TRUE(log().contains(" - a.txt - TXT in REFERCENCE\r\n"));
    EXPECT_TRUE(log().contains(" - b.txt - TXT in ADD.NOTE\r\n"));
}

TEST_F(UpdatePass, InWithARtfCompanionOnlyUnlinksTheMovie)
{
    make(2);
    exec("UPDATE demopicture SET picfile = 'a.jpg', movfile = 'a.avi', note = 'kept' WHERE numpic = 1");
    exec("UPDATE demopicture SET picfile = 'b.jpg', movfile = 'b.avi' WHERE numpic = 2");
    touch(db_folder() + "a.rtf", "{\\rtf1 text}");
    touch(db_folder() + "b.avi");   // a movie beside the catalogue changes nothing
    const UpdateResult r = run({"a.jpg", "b.jpg"}, true);
    EXPECT_EQ(r.updated, 1);
    EXPECT_TRUE(field("movfile", 1).isNull());
    EXPECT_EQ(field("note", 1).toString(), "kept");
    EXPECT_EQ(field("movfile", 2).toString(), "b.avi");
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(UpdatePass, EveryRowOfAPictureIsTreatedAndTheBaseIsUpToTheLastDot)
{
    make(3);
    exec("UPDATE demopicture SET picfile = 'my.photo.jpg' WHERE numpic IN (1, 3)");
    touch(db_folder() + "my.photo.old.txt", "wrong");
    touch(db_folder() + "my.photo.txt", "right");
    const UpdateResult r = run({"my.photo.jpg"}, true);
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(richtext::extract_plain_text(field("note", 1).toString()), "note 1right");
    EXPECT_EQ(richtext::extract_plain_text(field("note", 3).toString()), "note 3right");
    EXPECT_EQ(field("note", 2).toString(), "note 2");
    EXPECT_EQ(log().count('\n'), 2);
}

TEST_F(UpdatePass, AStopOrAFailureLeavesTheCatalogueAndTheLogAsTheyWere)
{
    make(3);
    exec("UPDATE demopicture SET picfile = 'a.jpg' WHERE numpic = 1");
    exec("UPDATE demopicture SET picfile = 'b.jpg' WHERE numpic = 2");
    touch(db_folder() + "a.txt", "A");
    touch(db_folder() + "b.txt", "B");
    const QStringList before = rows();
    qint64 seen = 0;
    const UpdateResult stopped = run({"a.jpg", "b.jpg"}, true, files::NoteTarget::Note, [&](qint64 v) {
        seen = v;
        return v < 2;
    });
    EXPECT_EQ(stopped.outcome, UpdateOutcome::Stopped);
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(field("note", 1).toString(), "note 1");
    EXPECT_TRUE(log().isEmpty());

    log_path = db_folder() + "no such folder/update.log";
    const UpdateResult failed = run({"a.jpg", "b.jpg"}, true);
    EXPECT_EQ(failed.outcome, UpdateOutcome::Failed);
    EXPECT_GT(failed.error.code, 0);
    EXPECT_EQ(field("note", 1).toString(), "note 1");
    EXPECT_EQ(field("note", 2).toString(), "note 2");
    EXPECT_EQ(rows(), before);
}

TEST(UpdateLog, LineNamesThePictureTheFileAndTheField)
{
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString line = update_log_line(when, "a.jpg", "a.txt", files::NoteTarget::Note, QLocale::c());
    EXPECT_TRUE(line.endsWith(" - Picture: a.jpg - a.txt - TXT in NOTE\r\n")) << line.toStdString();
    EXPECT_TRUE(line.contains("14:07:09")) << line.toStdString();
    const QString escaped = update_log_line(when, "odd\nname.jpg", "odd\nname.txt", files::NoteTarget::Reference, QLocale::c());
    EXPECT_EQ(escaped.count('\n'), 1);
    EXPECT_TRUE(escaped.endsWith(" - TXT in REFERCENCE\r\n"));
}

TEST(RebuiltNotes, KeepTheTextInTheResetFormat)
{
    for (const QString& text : {QString(), QString("abc.jpghello"), QString("one\r\ntwo\r\n\r\nthree"),
                                QString("{\\rtf1 literal}"), QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac")}) {
        const QString rtf = rich_text_of_plain(text);
        EXPECT_TRUE(richtext::is_rtf(rtf));
        EXPECT_EQ(richtext::extract_plain_text(rtf), text) << text.toStdString();
    }
    EXPECT_TRUE(rich_text_of_plain("x").contains("Comic Sans MS"));
}

TEST(RebuiltReference, IsCutToTheColumnWithoutSplittingACharacter)
{
    EXPECT_EQ(joined_reference("old", "new"), "oldnew");
    EXPECT_EQ(joined_reference(QString(250, u'a'), QString(20, u'b')).size(), 255);
    const QString pair = QString::fromUtf8("\xf0\x9f\x98\x80");   // one character, two UTF-16 units
    const QString cut = joined_reference(QString(254, u'a'), pair);
    EXPECT_EQ(cut, QString(254, u'a'));
}

TEST_F(UpdatePass, InLeavesALinkedNoteFileAloneAndNeverLogsThroughALink)
{
    make(3);
    exec("UPDATE demopicture SET picfile = 'a.jpg' WHERE numpic = 1");
    exec("UPDATE demopicture SET picfile = 'b.jpg' WHERE numpic = 2");
    testsupport::TempDir home;
    const testsupport::WatchedFile key(home.file("id_rsa"), "-----BEGIN PRIVATE KEY-----\n");
    ASSERT_TRUE(testsupport::make_link(key.path(), db_folder() + "a.txt"));
    touch(db_folder() + "b.txt", "bee");
    const UpdateResult r = run({"a.jpg", "b.jpg"}, true);
    EXPECT_EQ(r.outcome, UpdateOutcome::Done);
    EXPECT_EQ(r.updated, 1);
    EXPECT_EQ(r.skipped, QStringList{"a.txt"});
    EXPECT_EQ(field("note", 1).toString(), "note 1");
    EXPECT_TRUE(richtext::extract_plain_text(field("note", 2).toString()).endsWith("bee"));
    key.expect_untouched();
    EXPECT_EQ(skipped_notes_message(r.skipped), "Not imported, a link or not a plain file: a.txt.");
    EXPECT_EQ(log().count('\n'), 1);

    // A second name of the key (a hard link) is not read either.
    ASSERT_TRUE(QFile::remove(db_folder() + "a.txt"));
    ASSERT_EQ(::link(QFile::encodeName(key.path()).constData(), QFile::encodeName(db_folder() + "a.txt").constData()), 0);
    const UpdateResult hard = run({"a.jpg"}, true);
    EXPECT_EQ(hard.skipped, QStringList{"a.txt"});
    EXPECT_EQ(field("note", 1).toString(), "note 1");
    key.expect_untouched();

    // A log that is a link, live or dangling: refused, nothing imported,
    // nothing written where it points.
    const testsupport::WatchedFile bashrc(home.file(".bashrc"));
    for (const QString& target : {bashrc.path(), home.file(".profile")}) {
        QFile::remove(db_folder() + k_update_log_name);
        ASSERT_TRUE(testsupport::make_link(target, db_folder() + k_update_log_name));
        const QStringList before = rows();
        const UpdateResult refused = run({"a.jpg", "b.jpg"}, true);
        EXPECT_EQ(refused.outcome, UpdateOutcome::Failed);
        EXPECT_TRUE(refused.error.text.contains("link or not a plain file")) << refused.error.text.toStdString();
        EXPECT_EQ(rows(), before);
    }
    bashrc.expect_untouched();
    EXPECT_FALSE(QFileInfo::exists(home.file(".profile")));
}
