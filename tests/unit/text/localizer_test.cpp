/*
 * Checks the texts a TLocalizer holds in English and Russian against exact expected strings.
 * MakeLocalizer turns a language, run mode, unknown options and display name into an object, and
 * the tests read its string fields directly. Fields that are the same for each such input are
 * compared through one table, while fields built from a constructor argument get a test that
 * varies that argument. The last test carries a pattern on through FormatByteSize and FormatText
 * to the line as displayed. The tests share constants only, so they can run in any order.
 */
#include "text/localizer.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "text/byte_size.h"
#include "text/text_format.h"

namespace corvane {
namespace {

// The same two constants go to TLocalizer and to FormatByteSize, so a progress line gets its
// sentence and its size units from one language choice.
constexpr auto kEng = TUpdaterLanguage::ulEng;
constexpr auto kRus = TUpdaterLanguage::ulRus;

// The defaults describe a plain updater run: no unknown options and no display name, which means
// the fallback game name is in use. The display name comes last, so a test that sets it has to
// spell out the mode and the options as well.
TLocalizer MakeLocalizer(TUpdaterLanguage lang, RunMode mode = RunMode::UPDATER,
                         std::string_view unknownOptions = "", std::string_view displayName = "") {
    // The returned temporary is built straight into the caller's variable, so the helper asks for
    // no copy or move of TLocalizer.
    return TLocalizer(lang, mode, unknownOptions, displayName);
}

// Every fixed text the user sees, compared byte for byte: quotes inside a text, CR LF line
// breaks and the original misspellings all belong to them. The composed texts have tests
// of their own below.
struct FixedTextCase {
    // Used only to label failures through SCOPED_TRACE. Nothing ties it to Field, so a row copied
    // for a new text needs both changed, or a failure will be reported under the wrong name.
    const char* Id;
    // A pointer to a data member names the field without naming an object, so one row can be read
    // from the English and the Russian localizer alike. It fits std::string members only; a text
    // of another type would need its own check.
    const std::string TLocalizer::*Field;
    const char* Eng;
    const char* Rus;
};

// Rows are independent, so their order has no effect. The table can't notice a field that has no
// row: a new fixed text goes unchecked until it is added here. Patterns are listed before filling,
// so "%s", "%d" and "%%" appear as stored. Both languages of a row carry the same placeholders in
// the same order, because FormatText fills them by position: for "Error: %s; Code: %d" a
// translation that put the code first would show the two values swapped. Line breaks are "<br>" in
// some rows and CR LF in others, and the comparison doesn't treat them as equal.
const FixedTextCase kFixedTexts[] = {
    {"LauncherAppCaption", &TLocalizer::LauncherAppCaption, "Checking for updates..",
     "Проверка обновлений..."},
    {"SetupAppCaption", &TLocalizer::SetupAppCaption, "Repack update", "Обновление репака"},
    {"BtnInstall", &TLocalizer::BtnInstall, "Install (%s)", "Установить (%s)"},
    {"TorrBtnInstall", &TLocalizer::TorrBtnInstall, "Download .torrent", "Скачать .torrent"},
    {"BtnRetry", &TLocalizer::BtnRetry, "Retry", "Повторить"},
    {"BtnClose", &TLocalizer::BtnClose, "Close", "Закрыть"},
    {"BtnCancel", &TLocalizer::BtnCancel, "Cancel", "Отмена"},
    {"BtnSettings", &TLocalizer::BtnSettings, "Options", "Настройки"},
    {"BtnBack", &TLocalizer::BtnBack, "Back", "Назад"},
    {"FormConnectLabel", &TLocalizer::FormConnectLabel, "Retrieve information about update...",
     "Получение информации об обновлении..."},
    {"FormUpdateNoUpdate", &TLocalizer::FormUpdateNoUpdate, "Updates not available.",
     "Обновления отсутствуют."},
    {"UpdaterTimeUp", &TLocalizer::UpdaterTimeUp,
     "Lifetime of an update system for this release has expired.",
     "Срок действия системы обновления для данного релиза истек."},
    {"DlErrorStr", &TLocalizer::DlErrorStr,
     "Unable to get information about update.<br><br>Error: %s<br><br>Please try again later.",
     "Не удалось получить информацию об обновлении.<br><br>Ошибка: %s<br><br>Попробуйте еще раз "
     "чуть позже."},
    {"UpdateSuccess", &TLocalizer::UpdateSuccess, "The update is installed!",
     "Обновление установлено!"},
    {"RollbackNoteText", &TLocalizer::RollbackNoteText,
     "If after update game will not work properly, you can remove it using label \"Rollback Last "
     "Update\", located in game folder.",
     "При ухудшении работы игры после обновления, вы можете удалить его при помощи ярлыка \"Откат "
     "последнего обновления\", расположенного в папке с игрой."},
    {"DlGetLinkStatus", &TLocalizer::DlGetLinkStatus, "Getting links to a file...",
     "Получение ссылки на файл..."},
    {"DlFileStatus", &TLocalizer::DlFileStatus, "Downloading update: %s/%s (%s%%)",
     "Загрузка обновления: %s/%s (%s%%)"},
    {"DlTorrFileStatus", &TLocalizer::DlTorrFileStatus, "Downloading .torrent file...",
     "Загрузка .torrent-файла..."},
    {"DlDone", &TLocalizer::DlDone, "Downloading complete.", "Загрузка завершена."},
    {"InstallStatus", &TLocalizer::InstallStatus, "Installing update...",
     "Установка обновления..."},
    {"TorrentOpenStatus", &TLocalizer::TorrentOpenStatus, "Opening .torrent file...",
     "Открытие .torrent-файла..."},
    {"TorrentFinishing", &TLocalizer::TorrentFinishing, "Finishing...", "Завершение..."},
    {"UpdateDlError", &TLocalizer::UpdateDlError,
     "Could not download the update.<br><br>Error: %s<br><br>Download manualy (<link=%s>%s</link>) "
     "or try again later.",
     "Не удалось загрузить обновление.<br><br>Ошибка: %s<br><br>Загрузите вручную "
     "(<link=%s>%s</link>) или повторите попытку чуть позже."},
    {"TorrDlError", &TLocalizer::TorrDlError,
     "Could not download the .torrent file.<br><br>Error: %s<br><br>Download manualy "
     "(<link=%s>%s</link>) or try again later.",
     "Не удалось загрузить .torrent-файл.<br><br>Ошибка: %s<br><br>Загрузите вручную "
     "(<link=%s>%s</link>) или повторите попытку чуть позже."},
    {"UpdateInstError", &TLocalizer::UpdateInstError,
     "Unable to install the update.<br><br>Error: %s; Code: %d",
     "Не удалось установить обновление.<br><br>Ошибка: %s; Код: %d"},
    {"UpdErrorLowDiskSpace", &TLocalizer::UpdErrorLowDiskSpace,
     "Not enough space on disc to install this update",
     "Недостаточно месте на диске с игрой для установки этого обновления"},
    {"UpdErrorGameNotFound", &TLocalizer::UpdErrorGameNotFound, "Game not found on you computer",
     "Игра не обнаружена на вашем компьютере"},
    {"UpdErrorGameVerHigher", &TLocalizer::UpdErrorGameVerHigher,
     "Version of the game above version of this update",
     "Версия игры выше версии данного обновления"},
    {"UpdErrorGameVerMismatch", &TLocalizer::UpdErrorGameVerMismatch,
     "Version of the game does not match the version required to install this update",
     "Версия игры не соответствует версии, необходимой для установки этого обновления"},
    {"UpdErrorPatcherStartError", &TLocalizer::UpdErrorPatcherStartError,
     "Updating files has failed. Patcher exec failed",
     "Обновление файлов завершилось неудачей. Не удалось выполнить патчер"},
    {"UpdErrorPatcherError", &TLocalizer::UpdErrorPatcherError, "Updating files has failed",
     "Обновление файлов завершилось неудачей"},
    {"UpdErrorOnlyForRus", &TLocalizer::UpdErrorOnlyForRus, "This update only for Russian version",
     "Это обновление только для русской версии"},
    {"UpdErrorOnlyForEng", &TLocalizer::UpdErrorOnlyForEng, "This update only for English version",
     "Это обновление только для английской версии"},
    {"UpdErrorLangMismatch", &TLocalizer::UpdErrorLangMismatch,
     "This update is not compatible with the localization of installed game",
     "Это обновление не совместимо с локализацией установленной игры"},
    {"UnkSetupErrorMsg", &TLocalizer::UnkSetupErrorMsg, "Unknown", "Неизвестно"},
    {"InvalidUpdateFile", &TLocalizer::InvalidUpdateFile, "The update file is damaged.",
     "Файл обновления поврежден."},
    {"InvalidTorrFile", &TLocalizer::InvalidTorrFile, ".torrent file is damaged.",
     ".torrent-файл поврежден."},
    {"DlGetLinkError", &TLocalizer::DlGetLinkError, "Could not get a direct link.",
     "Не удалось получить прямую ссылку."},
    {"DlGetLinkError2", &TLocalizer::DlGetLinkError2,
     "Could not get a direct link (Error: %s; Code: %d).",
     "Не удалось получить прямую ссылку (Ошибка: %s; Код: %d)."},
    {"ParserCompileError", &TLocalizer::ParserCompileError, "Unable to compile a parser.",
     "Не удалось скомпилировать парсер."},
    {"InvalidFile", &TLocalizer::InvalidFile,
     "The file containing the version information is damaged.",
     "Файл, содержащий информацию о версии, поврежден."},
    {"InvalidParserCode", &TLocalizer::InvalidParserCode,
     "The file containing the parser code is damaged.", "Файл, содержащий код парсера, поврежден."},
    {"UpdateOnDisk", &TLocalizer::UpdateOnDisk,
     "Update installer is already loaded in the \"%s\", upload it again?\r\n\r\nOtherwise, the "
     "installation will be done with existing installer.",
     "Инсталлятор обновления уже загружен в \"%s\", загрузить его снова?\r\n\r\nВ противном случае "
     "установка будет выполнена с имеющегося дистрибутива."},
    {"UpdateOnDiskCapt", &TLocalizer::UpdateOnDiskCapt, "The installer is already loaded",
     "Инсталлятор уже загружен"},
    {"TorrentOpenMsg", &TLocalizer::TorrentOpenMsg,
     ".torrent-file has been successfully downloaded and stored on the desktop under the name of "
     "%s.\r\n\r\nNow it will be opened in a program associate for working with .torrent-files. If "
     "for some reason this does not happen, you can open it manually.\r\n\r\nAfter the download is "
     "an installer upgrade, you will need to start it yourself.",
     ".torrent-файл успешно загружен и сохранен на Рабочем столе под именем %s.\r\n\r\nСейчас он "
     "будет открыт в программе, ассоциированной для работы с .torrent-файлами. Если этого по "
     "каким-то причинам не произошло, вы можете открыть его вручную.\r\n\r\nПосле окончания "
     "загрузки инсталлятора обновления, вам необходимо будет запустить его самостоятельно."},
    {"TorrentOpenMsgCapt", &TLocalizer::TorrentOpenMsgCapt,
     ".torrent-file has been successfully downloaded", ".torrent-файл успешно загружен"},
    {"IntegrateFoudSetupPath", &TLocalizer::IntegrateFoudSetupPath,
     "Automatically identified directory containing the repack installation "
     "files:\r\n\r\n\"%s\"\r\n\r\nThis is the correct path?",
     "Автоматически определен каталог, содержащий установочные файлы "
     "репака:\r\n\r\n\"%s\"\r\n\r\nЭто правильный путь?"},
    {"IntegrateFoudSetupPathCaption", &TLocalizer::IntegrateFoudSetupPathCaption,
     "This is the correct path?", "Это правильный путь?"},
    {"IntegrateBrowse", &TLocalizer::IntegrateBrowse,
     "Select directory containing setup files: setup.exe, data-a.bin, etc; or, if the repack "
     "consists of several DVDs, folders: DVD1, DVD2, etc.",
     "Выберите каталог, содержащий файлы инсталлятора: setup.exe, data-a.bin и т.п.; или, в случае "
     "если репак разбит на несколько DVD, папки: DVD1, DVD2 и т.п."},
    {"IntegrateDone", &TLocalizer::IntegrateDone, "Integration successfully completed.",
     "Интеграция успешно завершена."},
    {"IntegrateDoneCapt", &TLocalizer::IntegrateDoneCapt, "Integration completed",
     "Интеграция завершена"},
    {"IntReqFilesNotFound", &TLocalizer::IntReqFilesNotFound,
     "Integration fail.\r\n\r\nThe selected and temporary directory is not contains following "
     "updates needed to integrate:\r\n\r\n%s",
     "Интеграция не завершена.\r\n\r\nНи в указанном, ни во временном каталоге не найдены "
     "следующие обновления, необходимые для интеграции текущего:\r\n\r\n%s"},
    {"IntegrateCopyFail", &TLocalizer::IntegrateCopyFail,
     "Integration fail.\r\n\r\nUnable to copy the update to selected folder.\r\n\r\n%s",
     "Интеграция не завершена.\r\n\r\nНе удалось скопировать обновление в указанную "
     "папку.\r\n\r\n%s"},
    {"ShellExecError", &TLocalizer::ShellExecError,
     "Unable to execute \"%s\"\r\n\r\nError: %s; Code: %d",
     "Невозможно выполнить \"%s\"\r\n\r\nОшибка: %s; Код: %d"},
    {"error_UnableDllUnpack", &TLocalizer::error_UnableDllUnpack,
     "Unable to extract additional libraries. Recommended to run program as administrator.",
     "Не удалось распаковать дополнителные библиотеки. Рекомендуется запустить программу от имени "
     "Администратора."},
    {"error_UnkGuid", &TLocalizer::error_UnkGuid,
     "Running without the required parameter \"GameGUID\" impossible!",
     "Запуск без обязательного параметра \"GameGUID\" невозможен!"},
    {"error_GameNotFound", &TLocalizer::error_GameNotFound,
     "Not found no one installed game, corresponding to the specified GUID \"%s\".",
     "Не найдено ни одной установленной игры, соответствующей указанному GUID \"%s\"."},
    {"ProxyGroupCapt", &TLocalizer::ProxyGroupCapt, "Proxy settings:", "Настройки прокси:"},
    {"ProxyCheckCapt", &TLocalizer::ProxyCheckCapt, "Use http-proxy", "Использовать http-прокси"},
    {"ProxyIpCapt", &TLocalizer::ProxyIpCapt, "Url:", "Адрес:"},
    {"ProxyPortCapt", &TLocalizer::ProxyPortCapt, "Port:", "Порт:"},
    {"ProxyLoginCapt", &TLocalizer::ProxyLoginCapt, "Login:", "Логин:"},
    {"ProxyPassCapt", &TLocalizer::ProxyPassCapt, "Password:", "Пароль:"},
    {"MirrorGroupCapt", &TLocalizer::MirrorGroupCapt,
     "Preferred mirror:", "Предпочтительное зеркало:"},
    {"IgnoredVerGroupCapt", &TLocalizer::IgnoredVerGroupCapt,
     "Ignored updates versions:", "Игнорируемые версии обновлений:"},
    {"IgnoredVerRstBtnText", &TLocalizer::IgnoredVerRstBtnText, "Clear list", "Очистить список"},
    {"IgnoredVerEmpty", &TLocalizer::IgnoredVerEmpty, "<empty>", "<пусто>"},
    {"TmpDirGroupStr", &TLocalizer::TmpDirGroupStr, "Temp directory:", "Временная директория:"},
    {"TmpDirSizeStr", &TLocalizer::TmpDirSizeStr, "Size: %s", "Объем: %s"},
    {"TmpDirCleanBtnStr", &TLocalizer::TmpDirCleanBtnStr, "Clear", "Очистить"},
    {"LauncherModeLblText", &TLocalizer::LauncherModeLblText, "Checking for available updates...",
     "Проверка наличия обновлений..."},
    {"LauncherModeWndHint", &TLocalizer::LauncherModeWndHint, "ESC - skip", "ESC - пропустить"},
};

TEST(LocalizerTest, FixedTextsInBothLanguages) {
    // One object per language serves the whole table. Both are made with the default mode, options
    // and name, so a text that began to depend on one of those would be checked here for its
    // default form only.
    const TLocalizer eng = MakeLocalizer(kEng);
    const TLocalizer rus = MakeLocalizer(kRus);
    for (const FixedTextCase& text : kFixedTexts) {
        // The expectations below sit on the same two source lines for each row, so the traced Id
        // is what tells which text failed. They are EXPECT checks, so one wrong text doesn't hide
        // the rows after it.
        SCOPED_TRACE(text.Id);
        // Member access binds tighter than the pointer-to-member operator, so this reads as
        // eng.*(text.Field). The field is a std::string, which makes the comparison with the
        // literal one of contents and not of addresses.
        EXPECT_EQ(eng.*text.Field, text.Eng);
        EXPECT_EQ(rus.*text.Field, text.Rus);
    }
}

// Two fields come from the display name: LocalGameName is the name itself or the fallback, and
// NormalAppCaption is built round that result. Checking both shows whether a failure lies in
// choosing the name or in composing the title.
TEST(LocalizerTest, WindowTitlesUseDisplayNameOrFallback) {
    struct Case {
        const char* DisplayName;
        const char* EngName;
        const char* EngCaption;
        const char* RusName;
        const char* RusCaption;
    };
    // The name stands before " Updater" in English but after "Обновление " in Russian. An empty
    // name gives "Game" and so "Game Updater"; the Russian fallback "Игры" is already in the case
    // that the word before it demands, so changing it to the plain form would break the caption. A
    // given name is used unchanged in both languages. The last row holds a stray percent sign and
    // a "%s", which have to come through the caption as they are.
    const Case cases[] = {
        {"", "Game", "Game Updater", "Игры", "Обновление Игры"},
        {"Far Cry 3", "Far Cry 3", "Far Cry 3 Updater", "Far Cry 3", "Обновление Far Cry 3"},
        // A name is a value, never a pattern.
        {"100% %s Edition", "100% %s Edition", "100% %s Edition Updater", "100% %s Edition",
         "Обновление 100% %s Edition"},
    };
    for (const Case& c : cases) {
        // For the first row this trace is blank, and the blank itself points to the fallback case.
        SCOPED_TRACE(c.DisplayName);
        const TLocalizer eng = MakeLocalizer(kEng, RunMode::UPDATER, "", c.DisplayName);
        const TLocalizer rus = MakeLocalizer(kRus, RunMode::UPDATER, "", c.DisplayName);
        EXPECT_EQ(eng.LocalGameName, c.EngName);
        EXPECT_EQ(eng.NormalAppCaption, c.EngCaption);
        EXPECT_EQ(rus.LocalGameName, c.RusName);
        EXPECT_EQ(rus.NormalAppCaption, c.RusCaption);
    }
    // The setup title takes no name. It is read here from localizers in UPDATER mode, so the field
    // has to be filled whatever title the current mode would use.
    EXPECT_EQ(MakeLocalizer(kEng).SetupAppCaption, "Repack update");
    EXPECT_EQ(MakeLocalizer(kRus).SetupAppCaption, "Обновление репака");
}

// IgnoreMsgText and IgnoreMsgCaption are chosen by run mode, then by language. SETUP has a pair of
// its own, which points to the SetupNotCheckUpdates file; UPDATER and LAUNCHER share the pair that
// points to the ignored list in the settings menu.
TEST(LocalizerTest, ClosingQuestionDependsOnRunMode) {
    const std::string setupEng =
        "Do not show information about this update when you run the installer?\r\n\r\nTo "
        "completely disable the check for updates when you run the installer, create next to him "
        "empty file SetupNotCheckUpdates.";
    const std::string setupRus =
        "Больше не показывать информацию об этом обновлении при последующих запусках "
        "инсталлятора?\r\n\r\nЧтобы полностью отключить проверку обновлений при запуске "
        "инсталлятора, создайте рядом с ним пустой файл SetupNotCheckUpdates.";
    // This text and its Russian counterpart each serve two rows below, so a wording that differed
    // between UPDATER and LAUNCHER would fail one of them.
    const std::string normalEng =
        "Ignore this update in the future?\r\n\r\nAnswer Yes, you can not receive the dependent "
        "updates.\r\n\r\nList of Ignored updates can be cleaned from the settings menu.";
    const std::string normalRus =
        "Игнорировать это обновление в дальнейшем?\r\n\r\nОтветив Да, вы не сможете получать "
        "зависимые обновления.\r\n\r\nСписок игнорируемых обновлений можно очистить из меню "
        "настроек.";
    struct Case {
        RunMode Mode;
        TUpdaterLanguage Lang;
        std::string Text;
        std::string Caption;
    };
    // Three modes times two languages make six rows, each written out in full. A new run mode
    // needs two more rows here, since nothing in the loop derives the expected text from the mode.
    const Case cases[] = {
        {RunMode::SETUP, kEng, setupEng, "Refusal to receive update information"},
        {RunMode::SETUP, kRus, setupRus, "Отказ от получения информации об обновлении"},
        {RunMode::UPDATER, kEng, normalEng, "Refusal to update"},
        {RunMode::UPDATER, kRus, normalRus, "Отказ от обновления"},
        {RunMode::LAUNCHER, kEng, normalEng, "Refusal to update"},
        {RunMode::LAUNCHER, kRus, normalRus, "Отказ от обновления"},
    };
    for (const Case& c : cases) {
        // The mode and the language are printed as numbers, so reading a failure means looking up
        // the enum values in their declarations.
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.Mode) << ", language "
                                        << static_cast<int>(c.Lang));
        const TLocalizer localizer = MakeLocalizer(c.Lang, c.Mode);
        // Text and caption are checked on the same object, which catches a mode that switches one
        // of them and leaves the other behind.
        EXPECT_EQ(localizer.IgnoreMsgText, c.Text);
        EXPECT_EQ(localizer.IgnoreMsgCaption, c.Caption);
    }
}

// The warning is a fixed heading, an empty line and then the option list exactly as it was passed
// in. The list already carries its separators and slashes, so the localizer adds none: the first
// key stays "ABC" and the second "/FOO".
TEST(LocalizerTest, UnknownOptionsAreListedInTheWarning) {
    // Each unknown key comes with its own CR LF; a "%%" in a key stays as written.
    const std::string options = "ABC\r\n/FOO\r\n/100%%\r\n";
    // Used as a pattern, the list would lose a percent sign, because FormatText turns "%%" into
    // "%" and "/100%%" would end up as "/100%". The temporary localizer lives until the comparison
    // is done, so its field can be read in place.
    EXPECT_EQ(MakeLocalizer(kEng, RunMode::UPDATER, options).error_InvParams,
              "Unknown command line options detected:\r\n\r\nABC\r\n/FOO\r\n/100%%\r\n");
    EXPECT_EQ(
        MakeLocalizer(kRus, RunMode::UPDATER, options).error_InvParams,
        "Обнаружены неизвестные параметры командной строки:\r\n\r\nABC\r\n/FOO\r\n/100%%\r\n");
    // With no unknown options the heading is still there, followed by nothing. An empty
    // error_InvParams therefore can't serve as the sign that there is nothing to warn about; that
    // has to be judged from the options themselves.
    EXPECT_EQ(MakeLocalizer(kEng).error_InvParams,
              "Unknown command line options detected:\r\n\r\n");
}

// text_UpdateIntegrate is composed of a link, two breaks and a footnote whose body is
// IntegrateBrowse. The asterisk inside the link text refers to the one that opens the footnote, so
// the two belong together.
TEST(LocalizerTest, IntegrateLinkEndsWithTheBrowseHint) {
    const std::string browseEng =
        "Select directory containing setup files: setup.exe, data-a.bin, etc; or, if the repack "
        "consists of several DVDs, folders: DVD1, DVD2, etc.";
    const std::string browseRus =
        "Выберите каталог, содержащий файлы инсталлятора: setup.exe, data-a.bin и т.п.; или, в "
        "случае если репак разбит на несколько DVD, папки: DVD1, DVD2 и т.п.";
    const TLocalizer eng = MakeLocalizer(kEng);
    const TLocalizer rus = MakeLocalizer(kRus);
    // The hint is checked alone first. If this passes and the composed text below fails, the fault
    // is in the link or the footnote mark and not in the hint.
    EXPECT_EQ(eng.IntegrateBrowse, browseEng);
    EXPECT_EQ(rus.IntegrateBrowse, browseRus);
    // The target "wnd:integrate" is an identifier and not a text, so it is the same in both
    // languages; only the words between the tags are translated.
    EXPECT_EQ(eng.text_UpdateIntegrate,
              "<link=wnd:integrate>Integrate update into repack*</link><br><br>*" + browseEng);
    EXPECT_EQ(rus.text_UpdateIntegrate,
              "<link=wnd:integrate>Интеграция патча в репак*</link><br><br>*" + browseRus);
}

TEST(LocalizerTest, DownloadProgressLine) {
    const TLocalizer eng = MakeLocalizer(kEng);
    // The arguments go in as loaded size, total size and percentage. One MB here is 1048576 bytes:
    // 1572864 / 1048576 gives 1.50, 10485760 / 1048576 gives 10.00, and the share is 15 percent.
    // The percent sign comes from the "%%" of the pattern, so the third argument must not bring
    // its own.
    EXPECT_EQ(FormatText(eng.DlFileStatus, {FormatByteSize(1572864, kEng, "."),
                                            FormatByteSize(10485760, kEng, "."), "15.0"}),
              "Downloading update: 1.50 MB/10.00 MB (15.0%)");

    const TLocalizer rus = MakeLocalizer(kRus);
    // The language picks the unit, "МБ", while the decimal separator is a separate argument. The
    // percentage arrives as finished text, so the caller has to write it with the same comma, or
    // the line would mix "1,50" with "15.0".
    EXPECT_EQ(FormatText(rus.DlFileStatus, {FormatByteSize(1572864, kRus, ","),
                                            FormatByteSize(10485760, kRus, ","), "15,0"}),
              "Загрузка обновления: 1,50 МБ/10,00 МБ (15,0%)");

    // The .torrent line gets the same arguments and shows none of them.
    EXPECT_EQ(FormatText(eng.DlTorrFileStatus, {"1.00 kB", "2.00 kB", "50.0"}),
              "Downloading .torrent file...");
}

}  // namespace
}  // namespace corvane
