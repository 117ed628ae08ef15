// A catalogue folder someone sent, prepared as an attacker would, used in
// each edition as the user would: clicking movie labels, loading the
// pictures beside it, updating its notes. Nothing outside reaches the
// desktop or the catalogue, nothing outside is written, and the user is told.
#include "support/window_controls.h"
#include "support/page_gestures.h"
#include "support/list_gestures.h"
#include "journey_fixture.h"
#include "support/watched_file.h"

#include "core/note_cell.h"

#include <QTimer>

using namespace journey;
using testsupport::make_link;
using testsupport::WatchedFile;

namespace {

class HostileFolder : public InEachEdition<Journey> {
protected:
    QString load_log() const { return dir.file(window->edition().texts.load_log_name); }

    // A catalogue of n pictures with their files, the movies named as given
    // (row i gets movies[i - 1]), opened.
    void open_with_movies(int n, const QStringList& movies = {})
    {
        const QString path = make_with_files(n, schema());
        {
            store::Error e;
            auto c = store::Connection::open(path, {}, e);
            ASSERT_TRUE(c) << e.text.toStdString();
            for (int i = 0; i < movies.size(); ++i)
                ASSERT_TRUE(c->update_fields(i + 1, {{store::col_movfile, movies[i]}}).ok());
        }
        open(path);
        ASSERT_TRUE(window->session().db_open());
    }

    testsupport::TempDir home;
};

} // namespace

TEST_P(HostileFolder, MovieLabelsHandOnlyPlainMovieFilesOfTheDataFolder)
{
    const WatchedFile launcher(home.file("evil.desktop"), "[Desktop Entry]\nExec=touch PWNED\n");
    const WatchedFile outside(home.file("x.avi"), "movie");
    const QStringList movies{"../x.avi", home.file("x.avi"), "link.avi", "x.desktop", "x.avi", "good.avi"};
    QDir().mkpath(data());
    ASSERT_TRUE(make_link(home.file("x.avi"), data("link.avi")));
    touch(data("x.desktop"), "[Desktop Entry]\nExec=touch PWNED\n");
    touch(data("x.avi"), "#!/bin/sh\ntouch PWNED\n");
    ::chmod(QFile::encodeName(data("x.avi")).constData(), 0755);
    touch(data("good.avi"), "movie");
    open_with_movies(6, movies);

    for (int cell = 1; cell <= 5; ++cell) {
        ASSERT_TRUE(ctl(*window).lbl_fileName[size_t(cell)]->isEnabled()) << cell;
        QTest::mouseClick(ctl(*window).lbl_fileName[size_t(cell)], Qt::LeftButton);
        EXPECT_TRUE(dialogs->desktop_files().isEmpty()) << movies[cell - 1].toStdString();
        EXPECT_TRUE(window->message_text().startsWith("Error 75 - Movie not opened: \"" + movies[cell - 1] + "\""))
            << window->message_text().toStdString();
        EXPECT_EQ(testsupport::white_cell(*window), cell);
        expect_usable();
    }
    // The one plain movie opens.
    QTest::mouseClick(ctl(*window).lbl_fileName[6], Qt::LeftButton);
    EXPECT_EQ(dialogs->desktop_files(), QStringList{data("good.avi")});
    launcher.expect_untouched();
    outside.expect_untouched();
    EXPECT_FALSE(QFileInfo::exists(dir.file("PWNED")));
}

TEST_P(HostileFolder, ALoadLogThatIsALinkIsNeverWrittenAndTheLoadGoesOn)
{
    const WatchedFile bashrc(home.file(".bashrc"));
    open_with_movies(2);
    testsupport::TempDir incoming;
    // pic001.jpg is catalogued already: loading it again from elsewhere is logged.
    for (const QString name : {"pic001.jpg", "x;touch PWNED;.jpg", "new.jpg"})
        picture(incoming.file(name));
    ASSERT_TRUE(testsupport::open_folder(ctl(*window).Dir_ImportDir, incoming.path()));

    // A live link to the shell's start-up file, then one to where none is yet.
    ASSERT_TRUE(make_link(bashrc.path(), load_log()));
    ctl(*window).load_pictures->click();
    EXPECT_TRUE(window->message_text().startsWith("3 pictures processed. 2 loaded. There are errors. Error 75 - The log "))
        << window->message_text().toStdString();
    EXPECT_TRUE(window->message_text().contains("a link or not a plain file; nothing was written to it."));
    bashrc.expect_untouched();
    expect_consistent(4);

    ASSERT_TRUE(QFile::remove(load_log()));
    ASSERT_TRUE(make_link(home.file(".profile"), load_log()));
    ASSERT_TRUE(window->session().db_conn()->exec("DELETE FROM demopicture WHERE numpic > 2").ok());
    ctl(*window).load_pictures->click();
    EXPECT_TRUE(window->message_text().contains("nothing was written to it.")) << window->message_text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(home.file(".profile")));
    EXPECT_FALSE(QFileInfo::exists(incoming.file("PWNED")));
    EXPECT_FALSE(QFileInfo::exists(dir.file("PWNED")));
    EXPECT_EQ(dialogs->count("message"), 0) << dialogs->messages().join(" | ").toStdString();
    expect_usable();
}

TEST_P(HostileFolder, ALinkedNoteCompanionIsNeitherStoredNorMoved)
{
    const WatchedFile key(home.file("id_rsa"), "-----BEGIN PRIVATE KEY-----\nsecret\n");
    open_with_movies(1);
    testsupport::TempDir incoming;
    picture(incoming.file("holiday.jpg"));
    ASSERT_TRUE(make_link(key.path(), incoming.file("holiday.txt")));
    ASSERT_TRUE(testsupport::open_folder(ctl(*window).Dir_ImportDir, incoming.path()));
    ctl(*window).OptionFL[0]->click();
    ctl(*window).load_pictures->click();
    EXPECT_EQ(window->message_text(), "1 picture processed. 1 loaded. There are errors.");
    EXPECT_EQ(field("note", "holiday.jpg").toString(), "holiday.jpg");
    EXPECT_FALSE(field("movfile", "holiday.jpg").isValid());
    EXPECT_TRUE(QFileInfo(incoming.file("holiday.txt")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.file("holiday.txt")));
    EXPECT_TRUE(QString::fromUtf8(testsupport::read_all(load_log())).endsWith(" - File name: holiday.txt\r\n"));
    key.expect_untouched();
    expect_usable();
}

TEST_P(HostileFolder, AnUpdateLogThatIsALinkIsNeverWritten)
{
    if (!window->edition().features.update_note_import)
        GTEST_SKIP() << "this edition imports no notes and writes no update log";
    const WatchedFile bashrc(home.file(".bashrc"));
    open_with_movies(2);
    touch(dir.file("pic001.txt"), "one");
    ASSERT_TRUE(make_link(bashrc.path(), dir.file("Mosswick-Zudidudi update verify.log")));
    ASSERT_TRUE(testsupport::open_folder(ctl(*window).Dir_ImportDir, data()));
    ctl(*window).OptionFL2[0]->click();
    ctl(*window).update_pictures->click();
    EXPECT_TRUE(window->message_text().contains("a link or not a plain file")) << window->message_text().toStdString();
    EXPECT_EQ(field("note", "pic001.jpg").toString(), "note 1");
    bashrc.expect_untouched();
    expect_usable();
}

TEST_P(HostileFolder, AHugeNoteShowsItsBeginningInTheCellAndLoadsWholeInTheNoteWindowUntilEsc)
{
    QString note = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    for (int i = 0; note.size() < 3 * notes::k_cell_note_limit; ++i)
        note += QStringLiteral("Line {\\b %1} of a note someone made very long.\\par ").arg(i);
    note += u'}';
    open_with_movies(2);
    ASSERT_TRUE(window->session().db_conn()->update_fields(1, {{store::col_note, note}}).ok());
    ctl(*window).mnuRefresh->trigger();
    ctl(*window).SSTab_main->setCurrentIndex(0);
    ASSERT_EQ(ctl(*window).lbl_filePic[1]->text(), "pic001.jpg");
    const QString shown = ctl(*window).lbl_note[1]->Text();
    EXPECT_TRUE(shown.startsWith("Line 0 of a note someone made very long.")) << shown.left(80).toStdString();
    EXPECT_TRUE(shown.endsWith(QString::fromLatin1(notes::k_note_continues)));
    EXPECT_LT(shown.size(), notes::k_cell_note_limit);
    EXPECT_EQ(ctl(*window).lbl_note[1]->value_for_storage(), note);

    // The note window reads all of it, the main window busy meanwhile.
    bool busy_while_loading = false;
    QTimer::singleShot(0, window.get(), [&] { busy_while_loading = window->busy_state().busy(); });
    testsupport::double_click_note(*window, 1);
    ASSERT_TRUE(editor());
    EXPECT_TRUE(busy_while_loading);
    EXPECT_EQ(editor()->lbl_note->Text(), richtext::extract_plain_text(note));
    expect_usable();
    editor()->Command1->click();
    settle();
    EXPECT_EQ(field("note", "pic001.jpg").toString(), note);
    EXPECT_TRUE(ctl(*window).lbl_note[1]->Text().endsWith(QString::fromLatin1(notes::k_note_continues)));
    EXPECT_EQ(ctl(*window).lbl_note[1]->value_for_storage(), note);

    // Esc stops the load: no window, the user is told, nothing is written.
    QTimer::singleShot(0, window.get(), [this] { press_esc(); });
    testsupport::double_click_note(*window, 1);
    EXPECT_FALSE(editor());
    EXPECT_EQ(window->message_text(), "Note loading stopped.");
    EXPECT_FALSE(window->session().busy().stop_requested(ui::StopRequest::Esc));
    EXPECT_EQ(field("note", "pic001.jpg").toString(), note);
    expect_usable();

    // A short note opens at once, as before.
    testsupport::double_click_note(*window, 2);
    ASSERT_TRUE(editor());
    EXPECT_EQ(editor()->lbl_note->Text(), "note 2");
    editor()->Command2->click();
    settle();
}

INSTANTIATE_TEST_SUITE_P(Editions, HostileFolder, ::testing::Bool(), edition_name);
