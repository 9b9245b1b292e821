#include "text/localizer.h"

#include "text/text_format.h"

namespace corvane {

TLocalizer::TLocalizer(TUpdaterLanguage lang, RunMode mode, std::string_view unknownOptions,
                       std::string_view displayName)
    : FLocalGameName(displayName.empty() ? TTextPair{.Eng = "Game", .Rus = "Игры"}
                                         : TTextPair{.Eng = std::string(displayName),
                                                     .Rus = std::string(displayName)}),
      // Started by the repack installer, the closing question is about the installer's own
      // later runs, and it says how to silence the check altogether.
      FIgnoreMsgText(
          mode == RunMode::SETUP
              ? TTextPair{.Eng = "Do not show information about this update when you run the "
                                 "installer?\r\n\r\nTo completely disable the check for updates "
                                 "when you run the installer, create next to him empty file "
                                 "SetupNotCheckUpdates.",
                          .Rus = "Больше не показывать информацию об этом обновлении при "
                                 "последующих запусках инсталлятора?\r\n\r\nЧтобы полностью "
                                 "отключить проверку обновлений при запуске инсталлятора, создайте "
                                 "рядом с ним пустой файл SetupNotCheckUpdates."}
              : TTextPair{.Eng = "Ignore this update in the future?\r\n\r\nAnswer Yes, you can not "
                                 "receive the dependent updates.\r\n\r\nList of Ignored updates "
                                 "can be cleaned from the settings menu.",
                          .Rus = "Игнорировать это обновление в дальнейшем?\r\n\r\nОтветив Да, вы "
                                 "не сможете получать зависимые обновления.\r\n\r\nСписок "
                                 "игнорируемых обновлений можно очистить из меню настроек."}),
      FIgnoreMsgCaption(mode == RunMode::SETUP
                            ? TTextPair{.Eng = "Refusal to receive update information",
                                        .Rus = "Отказ от получения информации об обновлении"}
                            : TTextPair{.Eng = "Refusal to update", .Rus = "Отказ от обновления"}),
      FLauncherAppCaption{.Eng = "Checking for updates..", .Rus = "Проверка обновлений..."},
      FSetupAppCaption{.Eng = "Repack update", .Rus = "Обновление репака"},
      FBtnInstall{.Eng = "Install (%s)", .Rus = "Установить (%s)"},
      FTorrBtnInstall{.Eng = "Download .torrent", .Rus = "Скачать .torrent"},
      FBtnRetry{.Eng = "Retry", .Rus = "Повторить"},
      FBtnClose{.Eng = "Close", .Rus = "Закрыть"},
      FBtnCancel{.Eng = "Cancel", .Rus = "Отмена"},
      FBtnSettings{.Eng = "Options", .Rus = "Настройки"},
      FBtnBack{.Eng = "Back", .Rus = "Назад"},
      FFormConnectLabel{.Eng = "Retrieve information about update...",
                        .Rus = "Получение информации об обновлении..."},
      FFormUpdateNoUpdate{.Eng = "Updates not available.", .Rus = "Обновления отсутствуют."},
      FUpdaterTimeUp{.Eng = "Lifetime of an update system for this release has expired.",
                     .Rus = "Срок действия системы обновления для данного релиза истек."},
      FDlErrorStr{.Eng =
                      "Unable to get information about update.<br><br>Error: %s<br><br>Please try "
                      "again later.",
                  .Rus =
                      "Не удалось получить информацию об обновлении.<br><br>Ошибка: "
                      "%s<br><br>Попробуйте еще раз чуть позже."},
      FUpdateSuccess{.Eng = "The update is installed!", .Rus = "Обновление установлено!"},
      FRollbackNoteText{
          .Eng =
              "If after update game will not work properly, you can remove it using label "
              "\"Rollback Last Update\", located in game folder.",
          .Rus =
              "При ухудшении работы игры после обновления, вы можете удалить его при помощи ярлыка "
              "\"Откат последнего обновления\", расположенного в папке с игрой."},
      FDlGetLinkStatus{.Eng = "Getting links to a file...", .Rus = "Получение ссылки на файл..."},
      FDlFileStatus{.Eng = "Downloading update: %s/%s (%s%%)",
                    .Rus = "Загрузка обновления: %s/%s (%s%%)"},
      FDlTorrFileStatus{.Eng = "Downloading .torrent file...", .Rus = "Загрузка .torrent-файла..."},
      FDlDone{.Eng = "Downloading complete.", .Rus = "Загрузка завершена."},
      FInstallStatus{.Eng = "Installing update...", .Rus = "Установка обновления..."},
      FTorrentOpenStatus{.Eng = "Opening .torrent file...", .Rus = "Открытие .torrent-файла..."},
      FTorrentFinishing{.Eng = "Finishing...", .Rus = "Завершение..."},
      FUpdateDlError{.Eng =
                         "Could not download the update.<br><br>Error: %s<br><br>Download manualy "
                         "(<link=%s>%s</link>) or try again later.",
                     .Rus =
                         "Не удалось загрузить обновление.<br><br>Ошибка: %s<br><br>Загрузите "
                         "вручную (<link=%s>%s</link>) или повторите попытку чуть позже."},
      FTorrDlError{.Eng =
                       "Could not download the .torrent file.<br><br>Error: %s<br><br>Download "
                       "manualy (<link=%s>%s</link>) or try again later.",
                   .Rus =
                       "Не удалось загрузить .torrent-файл.<br><br>Ошибка: %s<br><br>Загрузите "
                       "вручную (<link=%s>%s</link>) или повторите попытку чуть позже."},
      FUpdateInstError{.Eng = "Unable to install the update.<br><br>Error: %s; Code: %d",
                       .Rus = "Не удалось установить обновление.<br><br>Ошибка: %s; Код: %d"},
      FUpdErrorLowDiskSpace{
          .Eng = "Not enough space on disc to install this update",
          .Rus = "Недостаточно месте на диске с игрой для установки этого обновления"},
      FUpdErrorGameNotFound{.Eng = "Game not found on you computer",
                            .Rus = "Игра не обнаружена на вашем компьютере"},
      FUpdErrorGameVerHigher{.Eng = "Version of the game above version of this update",
                             .Rus = "Версия игры выше версии данного обновления"},
      FUpdErrorGameVerMismatch{
          .Eng = "Version of the game does not match the version required to install this update",
          .Rus = "Версия игры не соответствует версии, необходимой для установки этого обновления"},
      FUpdErrorPatcherStartError{
          .Eng = "Updating files has failed. Patcher exec failed",
          .Rus = "Обновление файлов завершилось неудачей. Не удалось выполнить патчер"},
      FUpdErrorPatcherError{.Eng = "Updating files has failed",
                            .Rus = "Обновление файлов завершилось неудачей"},
      FUpdErrorOnlyForRus{.Eng = "This update only for Russian version",
                          .Rus = "Это обновление только для русской версии"},
      FUpdErrorOnlyForEng{.Eng = "This update only for English version",
                          .Rus = "Это обновление только для английской версии"},
      FUpdErrorLangMismatch{
          .Eng = "This update is not compatible with the localization of installed game",
          .Rus = "Это обновление не совместимо с локализацией установленной игры"},
      FUnkSetupErrorMsg{.Eng = "Unknown", .Rus = "Неизвестно"},
      FInvalidUpdateFile{.Eng = "The update file is damaged.", .Rus = "Файл обновления поврежден."},
      FInvalidTorrFile{.Eng = ".torrent file is damaged.", .Rus = ".torrent-файл поврежден."},
      FDlGetLinkError{.Eng = "Could not get a direct link.",
                      .Rus = "Не удалось получить прямую ссылку."},
      FDlGetLinkError2{.Eng = "Could not get a direct link (Error: %s; Code: %d).",
                       .Rus = "Не удалось получить прямую ссылку (Ошибка: %s; Код: %d)."},
      FParserCompileError{.Eng = "Unable to compile a parser.",
                          .Rus = "Не удалось скомпилировать парсер."},
      FInvalidFile{.Eng = "The file containing the version information is damaged.",
                   .Rus = "Файл, содержащий информацию о версии, поврежден."},
      FInvalidParserCode{.Eng = "The file containing the parser code is damaged.",
                         .Rus = "Файл, содержащий код парсера, поврежден."},
      FUpdateOnDisk{
          .Eng =
              "Update installer is already loaded in the \"%s\", upload it "
              "again?\r\n\r\nOtherwise, the installation will be done with existing installer.",
          .Rus =
              "Инсталлятор обновления уже загружен в \"%s\", загрузить его снова?\r\n\r\nВ "
              "противном случае установка будет выполнена с имеющегося дистрибутива."},
      FUpdateOnDiskCapt{.Eng = "The installer is already loaded",
                        .Rus = "Инсталлятор уже загружен"},
      FTorrentOpenMsg{
          .Eng =
              ".torrent-file has been successfully downloaded and stored on the desktop under the "
              "name of %s.\r\n\r\nNow it will be opened in a program associate for working with "
              ".torrent-files. If for some reason this does not happen, you can open it "
              "manually.\r\n\r\nAfter the download is an installer upgrade, you will need to start "
              "it yourself.",
          .Rus =
              ".torrent-файл успешно загружен и сохранен на Рабочем столе под именем "
              "%s.\r\n\r\nСейчас он будет открыт в программе, ассоциированной для работы с "
              ".torrent-файлами. Если этого по каким-то причинам не произошло, вы можете открыть "
              "его вручную.\r\n\r\nПосле окончания загрузки инсталлятора обновления, вам "
              "необходимо будет запустить его самостоятельно."},
      FTorrentOpenMsgCapt{.Eng = ".torrent-file has been successfully downloaded",
                          .Rus = ".torrent-файл успешно загружен"},
      FIntegrateFoudSetupPath{
          .Eng =
              "Automatically identified directory containing the repack installation "
              "files:\r\n\r\n\"%s\"\r\n\r\nThis is the correct path?",
          .Rus =
              "Автоматически определен каталог, содержащий установочные файлы "
              "репака:\r\n\r\n\"%s\"\r\n\r\nЭто правильный путь?"},
      FIntegrateFoudSetupPathCaption{.Eng = "This is the correct path?",
                                     .Rus = "Это правильный путь?"},
      FIntegrateBrowse{
          .Eng =
              "Select directory containing setup files: setup.exe, data-a.bin, etc; or, if the "
              "repack consists of several DVDs, folders: DVD1, DVD2, etc.",
          .Rus =
              "Выберите каталог, содержащий файлы инсталлятора: setup.exe, data-a.bin и т.п.; или, "
              "в случае если репак разбит на несколько DVD, папки: DVD1, DVD2 и т.п."},
      FIntegrateDone{.Eng = "Integration successfully completed.",
                     .Rus = "Интеграция успешно завершена."},
      FIntegrateDoneCapt{.Eng = "Integration completed", .Rus = "Интеграция завершена"},
      FIntReqFilesNotFound{
          .Eng =
              "Integration fail.\r\n\r\nThe selected and temporary directory is not contains "
              "following updates needed to integrate:\r\n\r\n%s",
          .Rus =
              "Интеграция не завершена.\r\n\r\nНи в указанном, ни во временном каталоге не найдены "
              "следующие обновления, необходимые для интеграции текущего:\r\n\r\n%s"},
      FIntegrateCopyFail{
          .Eng = "Integration fail.\r\n\r\nUnable to copy the update to selected folder.\r\n\r\n%s",
          .Rus =
              "Интеграция не завершена.\r\n\r\nНе удалось скопировать обновление в указанную "
              "папку.\r\n\r\n%s"},
      FShellExecError{.Eng = "Unable to execute \"%s\"\r\n\r\nError: %s; Code: %d",
                      .Rus = "Невозможно выполнить \"%s\"\r\n\r\nОшибка: %s; Код: %d"},
      Ferror_UnableDllUnpack{.Eng =
                                 "Unable to extract additional libraries. Recommended to run "
                                 "program as administrator.",
                             .Rus =
                                 "Не удалось распаковать дополнителные библиотеки. Рекомендуется "
                                 "запустить программу от имени Администратора."},
      Ferror_UnkGuid{.Eng = "Running without the required parameter \"GameGUID\" impossible!",
                     .Rus = "Запуск без обязательного параметра \"GameGUID\" невозможен!"},
      Ferror_GameNotFound{
          .Eng = "Not found no one installed game, corresponding to the specified GUID \"%s\".",
          .Rus = "Не найдено ни одной установленной игры, соответствующей указанному GUID \"%s\"."},
      FProxyGroupCapt{.Eng = "Proxy settings:", .Rus = "Настройки прокси:"},
      FProxyCheckCapt{.Eng = "Use http-proxy", .Rus = "Использовать http-прокси"},
      FProxyIpCapt{.Eng = "Url:", .Rus = "Адрес:"},
      FProxyPortCapt{.Eng = "Port:", .Rus = "Порт:"},
      FProxyLoginCapt{.Eng = "Login:", .Rus = "Логин:"},
      FProxyPassCapt{.Eng = "Password:", .Rus = "Пароль:"},
      FMirrorGroupCapt{.Eng = "Preferred mirror:", .Rus = "Предпочтительное зеркало:"},
      FIgnoredVerGroupCapt{.Eng = "Ignored updates versions:",
                           .Rus = "Игнорируемые версии обновлений:"},
      FIgnoredVerRstBtnText{.Eng = "Clear list", .Rus = "Очистить список"},
      FIgnoredVerEmpty{.Eng = "<empty>", .Rus = "<пусто>"},
      FTmpDirGroupStr{.Eng = "Temp directory:", .Rus = "Временная директория:"},
      FTmpDirSizeStr{.Eng = "Size: %s", .Rus = "Объем: %s"},
      FTmpDirCleanBtnStr{.Eng = "Clear", .Rus = "Очистить"},
      FLauncherModeLblText{.Eng = "Checking for available updates...",
                           .Rus = "Проверка наличия обновлений..."},
      FLauncherModeWndHint{.Eng = "ESC - skip", .Rus = "ESC - пропустить"},
      Ferror_InvParams{
          .Eng = FormatText("Unknown command line options detected:\r\n\r\n%s", {unknownOptions}),
          .Rus = FormatText("Обнаружены неизвестные параметры командной строки:\r\n\r\n%s",
                            {unknownOptions})},
      FNormalAppCaption{.Eng = FormatText("%s Updater", {FLocalGameName.Eng}),
                        .Rus = FormatText("Обновление %s", {FLocalGameName.Rus})},
      Ftext_UpdateIntegrate{
          .Eng = "<link=wnd:integrate>Integrate update into repack*</link><br><br>*" +
                 FIntegrateBrowse.Eng,
          .Rus = "<link=wnd:integrate>Интеграция патча в репак*</link><br><br>*" +
                 FIntegrateBrowse.Rus},
      FPatchNameUnusable{
          .Eng =
              "This update cannot be downloaded here: \"%s\" is not a name its file could be "
              "saved under.",
          .Rus =
              "Это обновление нельзя загрузить: под именем \"%s\" его файл сохранить "
              "невозможно."},
      FPatchNameIsFolder{
          .Eng =
              "This update cannot be downloaded here: a folder is in the place of its file "
              "\"%s\". Remove or rename that folder, then try again.",
          .Rus =
              "Это обновление нельзя загрузить: на месте его файла \"%s\" находится папка. "
              "Удалите или переименуйте эту папку и повторите попытку."},
      FUpdateUnverifiable{
          .Eng =
              "The description of this update gives no checksum for its file, so a genuine "
              "file could not be told from a forged one; the file is not downloaded.<br><br>If "
              "you trust its source, you can download it yourself (<link=%s>%s</link>).",
          .Rus =
              "В описании этого обновления нет контрольной суммы его файла, и подлинный файл "
              "невозможно отличить от подделки; файл не загружается.<br><br>Если вы доверяете "
              "источнику, загрузите его самостоятельно (<link=%s>%s</link>)."},
      FTorrentKeptMsg{
          .Eng =
              ".torrent-file has been downloaded and stays in the updates folder: "
              "%s\r\n\r\nIt will now be opened in the program you use for .torrent-files. If "
              "that does not happen, open it from there yourself.\r\n\r\nOnce the update's "
              "installer has been downloaded, start it yourself.",
          .Rus =
              ".torrent-файл загружен и находится в папке обновлений: %s\r\n\r\nСейчас он "
              "будет открыт в программе для работы с .torrent-файлами. Если этого не "
              "произошло, откройте его оттуда самостоятельно.\r\n\r\nКогда инсталлятор "
              "обновления загрузится, запустите его самостоятельно."},
      FUpdateFileBusy{.Eng =
                          "This game is being updated by another Corvane window right now."
                          "<br><br>Once that update is over, press the button again.",
                      .Rus =
                          "Эту игру прямо сейчас обновляет другое окно Corvane.<br><br>Когда "
                          "то обновление закончится, нажмите кнопку ещё раз."},
      FUpdateFileLockError{
          .Eng = "The update file could not be reserved for this window.<br><br>Error: %s",
          .Rus = "Не удалось закрепить файл обновления за этим окном.<br><br>Ошибка: %s"},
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
