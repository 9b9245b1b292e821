/*
 * Builds the program's user texts in one constructor. Each text is first stored as an English and
 * Russian pair, then the string for the chosen language is copied into the public field that
 * readers use. Most texts are fixed; a few are composed here from the game's name, the unknown
 * command line options or another pair. Patterns still holding %s or %d are filled in by their
 * users, so both languages must keep the same placeholders in the same order. Some texts break
 * lines with "<br>" and others with CR LF, and the two forms are not interchangeable.
 */
#include "text/localizer.h"

#include "text/text_format.h"

namespace corvane {

// Members are built in the header's declaration order, whatever the order of this list, so a pair
// that reads another must be declared after it: FNormalAppCaption needs FLocalGameName,
// Ftext_UpdateIntegrate needs FIntegrateBrowse, and the public fields need their pairs. An empty
// displayName gives "Game Updater" or "Обновление Игры"; the Russian default is in the case this
// caption needs. mode changes only the two ignore texts. Any lang other than ulEng selects
// Russian. The public fields are copies, so replacing a caption later leaves its pair unchanged.
// The error about unknown options is composed even when there are none.
TLocalizer::TLocalizer(TUpdaterLanguage lang, RunMode mode, std::string_view unknownOptions,
                       std::string_view displayName)
    : FLocalGameName(displayName.empty() ? TextPair{.eng = "Game", .rus = "Игры"}
                                         : TextPair{.eng = std::string(displayName),
                                                    .rus = std::string(displayName)}),
      // Started by the repack installer, the closing question is about the installer's own
      // later runs, and it says how to silence the check altogether.
      FIgnoreMsgText(
          mode == RunMode::SETUP
              ? TextPair{.eng = "Do not show information about this update when you run the "
                                "installer?\r\n\r\nTo completely disable the check for updates "
                                "when you run the installer, create next to him empty file "
                                "SetupNotCheckUpdates.",
                         .rus = "Больше не показывать информацию об этом обновлении при "
                                "последующих запусках инсталлятора?\r\n\r\nЧтобы полностью "
                                "отключить проверку обновлений при запуске инсталлятора, создайте "
                                "рядом с ним пустой файл SetupNotCheckUpdates."}
              : TextPair{.eng = "Ignore this update in the future?\r\n\r\nAnswer Yes, you can not "
                                "receive the dependent updates.\r\n\r\nList of Ignored updates "
                                "can be cleaned from the settings menu.",
                         .rus = "Игнорировать это обновление в дальнейшем?\r\n\r\nОтветив Да, вы "
                                "не сможете получать зависимые обновления.\r\n\r\nСписок "
                                "игнорируемых обновлений можно очистить из меню настроек."}),
      FIgnoreMsgCaption(mode == RunMode::SETUP
                            ? TextPair{.eng = "Refusal to receive update information",
                                       .rus = "Отказ от получения информации об обновлении"}
                            : TextPair{.eng = "Refusal to update", .rus = "Отказ от обновления"}),
      FLauncherAppCaption{.eng = "Checking for updates..", .rus = "Проверка обновлений..."},
      FSetupAppCaption{.eng = "Repack update", .rus = "Обновление репака"},
      FBtnInstall{.eng = "Install (%s)", .rus = "Установить (%s)"},
      FTorrBtnInstall{.eng = "Download .torrent", .rus = "Скачать .torrent"},
      FBtnRetry{.eng = "Retry", .rus = "Повторить"},
      FBtnClose{.eng = "Close", .rus = "Закрыть"},
      FBtnCancel{.eng = "Cancel", .rus = "Отмена"},
      FBtnSettings{.eng = "Options", .rus = "Настройки"},
      FBtnBack{.eng = "Back", .rus = "Назад"},
      FFormConnectLabel{.eng = "Retrieve information about update...",
                        .rus = "Получение информации об обновлении..."},
      FFormUpdateNoUpdate{.eng = "Updates not available.", .rus = "Обновления отсутствуют."},
      FUpdaterTimeUp{.eng = "Lifetime of an update system for this release has expired.",
                     .rus = "Срок действия системы обновления для данного релиза истек."},
      FDlErrorStr{.eng =
                      "Unable to get information about update.<br><br>Error: %s<br><br>Please try "
                      "again later.",
                  .rus =
                      "Не удалось получить информацию об обновлении.<br><br>Ошибка: "
                      "%s<br><br>Попробуйте еще раз чуть позже."},
      FUpdateSuccess{.eng = "The update is installed!", .rus = "Обновление установлено!"},
      FRollbackNoteText{
          .eng =
              "If after update game will not work properly, you can remove it using label "
              "\"Rollback Last Update\", located in game folder.",
          .rus =
              "При ухудшении работы игры после обновления, вы можете удалить его при помощи ярлыка "
              "\"Откат последнего обновления\", расположенного в папке с игрой."},
      FDlGetLinkStatus{.eng = "Getting links to a file...", .rus = "Получение ссылки на файл..."},
      FDlFileStatus{.eng = "Downloading update: %s/%s (%s%%)",
                    .rus = "Загрузка обновления: %s/%s (%s%%)"},
      FDlTorrFileStatus{.eng = "Downloading .torrent file...", .rus = "Загрузка .torrent-файла..."},
      FDlDone{.eng = "Downloading complete.", .rus = "Загрузка завершена."},
      FInstallStatus{.eng = "Installing update...", .rus = "Установка обновления..."},
      FTorrentOpenStatus{.eng = "Opening .torrent file...", .rus = "Открытие .torrent-файла..."},
      FTorrentFinishing{.eng = "Finishing...", .rus = "Завершение..."},
      FUpdateDlError{.eng =
                         "Could not download the update.<br><br>Error: %s<br><br>Download manualy "
                         "(<link=%s>%s</link>) or try again later.",
                     .rus =
                         "Не удалось загрузить обновление.<br><br>Ошибка: %s<br><br>Загрузите "
                         "вручную (<link=%s>%s</link>) или повторите попытку чуть позже."},
      FTorrDlError{.eng =
                       "Could not download the .torrent file.<br><br>Error: %s<br><br>Download "
                       "manualy (<link=%s>%s</link>) or try again later.",
                   .rus =
                       "Не удалось загрузить .torrent-файл.<br><br>Ошибка: %s<br><br>Загрузите "
                       "вручную (<link=%s>%s</link>) или повторите попытку чуть позже."},
      FUpdateInstError{.eng = "Unable to install the update.<br><br>Error: %s; Code: %d",
                       .rus = "Не удалось установить обновление.<br><br>Ошибка: %s; Код: %d"},
      FUpdErrorLowDiskSpace{
          .eng = "Not enough space on disc to install this update",
          .rus = "Недостаточно месте на диске с игрой для установки этого обновления"},
      FUpdErrorGameNotFound{.eng = "Game not found on you computer",
                            .rus = "Игра не обнаружена на вашем компьютере"},
      FUpdErrorGameVerHigher{.eng = "Version of the game above version of this update",
                             .rus = "Версия игры выше версии данного обновления"},
      FUpdErrorGameVerMismatch{
          .eng = "Version of the game does not match the version required to install this update",
          .rus = "Версия игры не соответствует версии, необходимой для установки этого обновления"},
      FUpdErrorPatcherStartError{
          .eng = "Updating files has failed. Patcher exec failed",
          .rus = "Обновление файлов завершилось неудачей. Не удалось выполнить патчер"},
      FUpdErrorPatcherError{.eng = "Updating files has failed",
                            .rus = "Обновление файлов завершилось неудачей"},
      FUpdErrorOnlyForRus{.eng = "This update only for Russian version",
                          .rus = "Это обновление только для русской версии"},
      FUpdErrorOnlyForEng{.eng = "This update only for English version",
                          .rus = "Это обновление только для английской версии"},
      FUpdErrorLangMismatch{
          .eng = "This update is not compatible with the localization of installed game",
          .rus = "Это обновление не совместимо с локализацией установленной игры"},
      FUnkSetupErrorMsg{.eng = "Unknown", .rus = "Неизвестно"},
      FInvalidUpdateFile{.eng = "The update file is damaged.", .rus = "Файл обновления поврежден."},
      FInvalidTorrFile{.eng = ".torrent file is damaged.", .rus = ".torrent-файл поврежден."},
      FDlGetLinkError{.eng = "Could not get a direct link.",
                      .rus = "Не удалось получить прямую ссылку."},
      FDlGetLinkError2{.eng = "Could not get a direct link (Error: %s; Code: %d).",
                       .rus = "Не удалось получить прямую ссылку (Ошибка: %s; Код: %d)."},
      FParserCompileError{.eng = "Unable to compile a parser.",
                          .rus = "Не удалось скомпилировать парсер."},
      FInvalidFile{.eng = "The file containing the version information is damaged.",
                   .rus = "Файл, содержащий информацию о версии, поврежден."},
      FInvalidParserCode{.eng = "The file containing the parser code is damaged.",
                         .rus = "Файл, содержащий код парсера, поврежден."},
      FUpdateOnDisk{
          .eng =
              "Update installer is already loaded in the \"%s\", upload it "
              "again?\r\n\r\nOtherwise, the installation will be done with existing installer.",
          .rus =
              "Инсталлятор обновления уже загружен в \"%s\", загрузить его снова?\r\n\r\nВ "
              "противном случае установка будет выполнена с имеющегося дистрибутива."},
      FUpdateOnDiskCapt{.eng = "The installer is already loaded",
                        .rus = "Инсталлятор уже загружен"},
      FTorrentOpenMsg{
          .eng =
              ".torrent-file has been successfully downloaded and stored on the desktop under the "
              "name of %s.\r\n\r\nNow it will be opened in a program associate for working with "
              ".torrent-files. If for some reason this does not happen, you can open it "
              "manually.\r\n\r\nAfter the download is an installer upgrade, you will need to start "
              "it yourself.",
          .rus =
              ".torrent-файл успешно загружен и сохранен на Рабочем столе под именем "
              "%s.\r\n\r\nСейчас он будет открыт в программе, ассоциированной для работы с "
              ".torrent-файлами. Если этого по каким-то причинам не произошло, вы можете открыть "
              "его вручную.\r\n\r\nПосле окончания загрузки инсталлятора обновления, вам "
              "необходимо будет запустить его самостоятельно."},
      FTorrentOpenMsgCapt{.eng = ".torrent-file has been successfully downloaded",
                          .rus = ".torrent-файл успешно загружен"},
      FIntegrateFoudSetupPath{
          .eng =
              "Automatically identified directory containing the repack installation "
              "files:\r\n\r\n\"%s\"\r\n\r\nThis is the correct path?",
          .rus =
              "Автоматически определен каталог, содержащий установочные файлы "
              "репака:\r\n\r\n\"%s\"\r\n\r\nЭто правильный путь?"},
      FIntegrateFoudSetupPathCaption{.eng = "This is the correct path?",
                                     .rus = "Это правильный путь?"},
      FIntegrateBrowse{
          .eng =
              "Select directory containing setup files: setup.exe, data-a.bin, etc; or, if the "
              "repack consists of several DVDs, folders: DVD1, DVD2, etc.",
          .rus =
              "Выберите каталог, содержащий файлы инсталлятора: setup.exe, data-a.bin и т.п.; или, "
              "в случае если репак разбит на несколько DVD, папки: DVD1, DVD2 и т.п."},
      FIntegrateDone{.eng = "Integration successfully completed.",
                     .rus = "Интеграция успешно завершена."},
      FIntegrateDoneCapt{.eng = "Integration completed", .rus = "Интеграция завершена"},
      FIntReqFilesNotFound{
          .eng =
              "Integration fail.\r\n\r\nThe selected and temporary directory is not contains "
              "following updates needed to integrate:\r\n\r\n%s",
          .rus =
              "Интеграция не завершена.\r\n\r\nНи в указанном, ни во временном каталоге не найдены "
              "следующие обновления, необходимые для интеграции текущего:\r\n\r\n%s"},
      FIntegrateCopyFail{
          .eng = "Integration fail.\r\n\r\nUnable to copy the update to selected folder.\r\n\r\n%s",
          .rus =
              "Интеграция не завершена.\r\n\r\nНе удалось скопировать обновление в указанную "
              "папку.\r\n\r\n%s"},
      FShellExecError{.eng = "Unable to execute \"%s\"\r\n\r\nError: %s; Code: %d",
                      .rus = "Невозможно выполнить \"%s\"\r\n\r\nОшибка: %s; Код: %d"},
      Ferror_UnableDllUnpack{.eng =
                                 "Unable to extract additional libraries. Recommended to run "
                                 "program as administrator.",
                             .rus =
                                 "Не удалось распаковать дополнителные библиотеки. Рекомендуется "
                                 "запустить программу от имени Администратора."},
      Ferror_UnkGuid{.eng = "Running without the required parameter \"GameGUID\" impossible!",
                     .rus = "Запуск без обязательного параметра \"GameGUID\" невозможен!"},
      Ferror_GameNotFound{
          .eng = "Not found no one installed game, corresponding to the specified GUID \"%s\".",
          .rus = "Не найдено ни одной установленной игры, соответствующей указанному GUID \"%s\"."},
      FProxyGroupCapt{.eng = "Proxy settings:", .rus = "Настройки прокси:"},
      FProxyCheckCapt{.eng = "Use http-proxy", .rus = "Использовать http-прокси"},
      FProxyIpCapt{.eng = "Url:", .rus = "Адрес:"},
      FProxyPortCapt{.eng = "Port:", .rus = "Порт:"},
      FProxyLoginCapt{.eng = "Login:", .rus = "Логин:"},
      FProxyPassCapt{.eng = "Password:", .rus = "Пароль:"},
      FMirrorGroupCapt{.eng = "Preferred mirror:", .rus = "Предпочтительное зеркало:"},
      FIgnoredVerGroupCapt{.eng = "Ignored updates versions:",
                           .rus = "Игнорируемые версии обновлений:"},
      FIgnoredVerRstBtnText{.eng = "Clear list", .rus = "Очистить список"},
      FIgnoredVerEmpty{.eng = "<empty>", .rus = "<пусто>"},
      FTmpDirGroupStr{.eng = "Temp directory:", .rus = "Временная директория:"},
      FTmpDirSizeStr{.eng = "Size: %s", .rus = "Объем: %s"},
      FTmpDirCleanBtnStr{.eng = "Clear", .rus = "Очистить"},
      FLauncherModeLblText{.eng = "Checking for available updates...",
                           .rus = "Проверка наличия обновлений..."},
      FLauncherModeWndHint{.eng = "ESC - skip", .rus = "ESC - пропустить"},
      Ferror_InvParams{
          .eng = FormatText("Unknown command line options detected:\r\n\r\n%s", {unknownOptions}),
          .rus = FormatText("Обнаружены неизвестные параметры командной строки:\r\n\r\n%s",
                            {unknownOptions})},
      FNormalAppCaption{.eng = FormatText("%s Updater", {FLocalGameName.eng}),
                        .rus = FormatText("Обновление %s", {FLocalGameName.rus})},
      Ftext_UpdateIntegrate{
          .eng = "<link=wnd:integrate>Integrate update into repack*</link><br><br>*" +
                 FIntegrateBrowse.eng,
          .rus = "<link=wnd:integrate>Интеграция патча в репак*</link><br><br>*" +
                 FIntegrateBrowse.rus},
      FPatchNameUnusable{
          .eng =
              "This update cannot be downloaded here: \"%s\" is not a name its file could be "
              "saved under.",
          .rus =
              "Это обновление нельзя загрузить: под именем \"%s\" его файл сохранить "
              "невозможно."},
      FPatchNameIsFolder{
          .eng =
              "This update cannot be downloaded here: a folder is in the place of its file "
              "\"%s\". Remove or rename that folder, then try again.",
          .rus =
              "Это обновление нельзя загрузить: на месте его файла \"%s\" находится папка. "
              "Удалите или переименуйте эту папку и повторите попытку."},
      FUpdateUnverifiable{
          .eng =
              "The description of this update gives no checksum for its file, so a genuine "
              "file could not be told from a forged one; the file is not downloaded.<br><br>If "
              "you trust its source, you can download it yourself (<link=%s>%s</link>).",
          .rus =
              "В описании этого обновления нет контрольной суммы его файла, и подлинный файл "
              "невозможно отличить от подделки; файл не загружается.<br><br>Если вы доверяете "
              "источнику, загрузите его самостоятельно (<link=%s>%s</link>)."},
      FTorrentKeptMsg{
          .eng =
              ".torrent-file has been downloaded and stays in the updates folder: "
              "%s\r\n\r\nIt will now be opened in the program you use for .torrent-files. If "
              "that does not happen, open it from there yourself.\r\n\r\nOnce the update's "
              "installer has been downloaded, start it yourself.",
          .rus =
              ".torrent-файл загружен и находится в папке обновлений: %s\r\n\r\nСейчас он "
              "будет открыт в программе для работы с .torrent-файлами. Если этого не "
              "произошло, откройте его оттуда самостоятельно.\r\n\r\nКогда инсталлятор "
              "обновления загрузится, запустите его самостоятельно."},
      FUpdateFileBusy{.eng =
                          "This game is being updated by another Corvane window right now."
                          "<br><br>Once that update is over, press the button again.",
                      .rus =
                          "Эту игру прямо сейчас обновляет другое окно Corvane.<br><br>Когда "
                          "то обновление закончится, нажмите кнопку ещё раз."},
      FUpdateFileLockError{
          .eng = "The update file could not be reserved for this window.<br><br>Error: %s",
          .rus = "Не удалось закрепить файл обновления за этим окном.<br><br>Ошибка: %s"},
      LocalGameName(FLocalGameName[lang]),
      NormalAppCaption(FNormalAppCaption[lang]),
      LauncherAppCaption(FLauncherAppCaption[lang]),
      SetupAppCaption(FSetupAppCaption[lang]),
      BtnInstall(FBtnInstall[lang]),
      TorrBtnInstall(FTorrBtnInstall[lang]),
      BtnRetry(FBtnRetry[lang]),
      BtnClose(FBtnClose[lang]),
      BtnCancel(FBtnCancel[lang]),
      BtnSettings(FBtnSettings[lang]),
      BtnBack(FBtnBack[lang]),
      FormConnectLabel(FFormConnectLabel[lang]),
      FormUpdateNoUpdate(FFormUpdateNoUpdate[lang]),
      UpdaterTimeUp(FUpdaterTimeUp[lang]),
      DlErrorStr(FDlErrorStr[lang]),
      UpdateSuccess(FUpdateSuccess[lang]),
      text_UpdateIntegrate(Ftext_UpdateIntegrate[lang]),
      RollbackNoteText(FRollbackNoteText[lang]),
      DlGetLinkStatus(FDlGetLinkStatus[lang]),
      DlFileStatus(FDlFileStatus[lang]),
      DlTorrFileStatus(FDlTorrFileStatus[lang]),
      DlDone(FDlDone[lang]),
      InstallStatus(FInstallStatus[lang]),
      TorrentOpenStatus(FTorrentOpenStatus[lang]),
      TorrentFinishing(FTorrentFinishing[lang]),
      UpdateDlError(FUpdateDlError[lang]),
      TorrDlError(FTorrDlError[lang]),
      UpdateInstError(FUpdateInstError[lang]),
      UpdErrorLowDiskSpace(FUpdErrorLowDiskSpace[lang]),
      UpdErrorGameNotFound(FUpdErrorGameNotFound[lang]),
      UpdErrorGameVerHigher(FUpdErrorGameVerHigher[lang]),
      UpdErrorGameVerMismatch(FUpdErrorGameVerMismatch[lang]),
      UpdErrorPatcherStartError(FUpdErrorPatcherStartError[lang]),
      UpdErrorPatcherError(FUpdErrorPatcherError[lang]),
      UpdErrorOnlyForRus(FUpdErrorOnlyForRus[lang]),
      UpdErrorOnlyForEng(FUpdErrorOnlyForEng[lang]),
      UpdErrorLangMismatch(FUpdErrorLangMismatch[lang]),
      UnkSetupErrorMsg(FUnkSetupErrorMsg[lang]),
      InvalidUpdateFile(FInvalidUpdateFile[lang]),
      InvalidTorrFile(FInvalidTorrFile[lang]),
      DlGetLinkError(FDlGetLinkError[lang]),
      DlGetLinkError2(FDlGetLinkError2[lang]),
      ParserCompileError(FParserCompileError[lang]),
      InvalidFile(FInvalidFile[lang]),
      InvalidParserCode(FInvalidParserCode[lang]),
      UpdateFileBusy(FUpdateFileBusy[lang]),
      UpdateFileLockError(FUpdateFileLockError[lang]),
      IgnoreMsgText(FIgnoreMsgText[lang]),
      IgnoreMsgCaption(FIgnoreMsgCaption[lang]),
      UpdateOnDisk(FUpdateOnDisk[lang]),
      UpdateOnDiskCapt(FUpdateOnDiskCapt[lang]),
      TorrentOpenMsg(FTorrentOpenMsg[lang]),
      TorrentOpenMsgCapt(FTorrentOpenMsgCapt[lang]),
      IntegrateFoudSetupPath(FIntegrateFoudSetupPath[lang]),
      IntegrateFoudSetupPathCaption(FIntegrateFoudSetupPathCaption[lang]),
      IntegrateBrowse(FIntegrateBrowse[lang]),
      IntegrateDone(FIntegrateDone[lang]),
      IntegrateDoneCapt(FIntegrateDoneCapt[lang]),
      IntReqFilesNotFound(FIntReqFilesNotFound[lang]),
      IntegrateCopyFail(FIntegrateCopyFail[lang]),
      ShellExecError(FShellExecError[lang]),
      error_UnableDllUnpack(Ferror_UnableDllUnpack[lang]),
      error_InvParams(Ferror_InvParams[lang]),
      error_UnkGuid(Ferror_UnkGuid[lang]),
      error_GameNotFound(Ferror_GameNotFound[lang]),
      ProxyGroupCapt(FProxyGroupCapt[lang]),
      ProxyCheckCapt(FProxyCheckCapt[lang]),
      ProxyIpCapt(FProxyIpCapt[lang]),
      ProxyPortCapt(FProxyPortCapt[lang]),
      ProxyLoginCapt(FProxyLoginCapt[lang]),
      ProxyPassCapt(FProxyPassCapt[lang]),
      MirrorGroupCapt(FMirrorGroupCapt[lang]),
      IgnoredVerGroupCapt(FIgnoredVerGroupCapt[lang]),
      IgnoredVerRstBtnText(FIgnoredVerRstBtnText[lang]),
      IgnoredVerEmpty(FIgnoredVerEmpty[lang]),
      TmpDirGroupStr(FTmpDirGroupStr[lang]),
      TmpDirSizeStr(FTmpDirSizeStr[lang]),
      TmpDirCleanBtnStr(FTmpDirCleanBtnStr[lang]),
      LauncherModeLblText(FLauncherModeLblText[lang]),
      LauncherModeWndHint(FLauncherModeWndHint[lang]),
      PatchNameUnusable(FPatchNameUnusable[lang]),
      PatchNameIsFolder(FPatchNameIsFolder[lang]),
      UpdateUnverifiable(FUpdateUnverifiable[lang]),
      TorrentKeptMsg(FTorrentKeptMsg[lang]) {}

}  // namespace corvane
