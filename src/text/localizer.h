#pragma once

#include <string>
#include <string_view>

#include "model/run_mode.h"

namespace corvane {

// Every text the user sees, in Russian and English. Built once at startup for one
// language and run mode; the language never changes afterwards, so readers take the
// public fields directly. Texts with placeholders are patterns for FormatText.
class TLocalizer {
  public:
    TLocalizer(TUpdaterLanguage lang, RunMode mode, std::string_view unknownOptions,
               std::string_view displayName);

  private:
    struct TTextPair {
        std::string Eng;
        std::string Rus;

        const std::string& operator[](TUpdaterLanguage lang) const {
            return lang == TUpdaterLanguage::ulEng ? Eng : Rus;
        }
    };

    // Declared in the order they are built: the composed pairs read the ones before them.
    TTextPair FLocalGameName;
    TTextPair FIgnoreMsgText;
    TTextPair FIgnoreMsgCaption;
    TTextPair FLauncherAppCaption;
    TTextPair FSetupAppCaption;
    TTextPair FBtnInstall;
    TTextPair FTorrBtnInstall;
    TTextPair FBtnRetry;
    TTextPair FBtnClose;
    TTextPair FBtnCancel;
    TTextPair FBtnSettings;
    TTextPair FBtnBack;
    TTextPair FFormConnectLabel;
    TTextPair FFormUpdateNoUpdate;
    TTextPair FUpdaterTimeUp;
    TTextPair FDlErrorStr;
    TTextPair FUpdateSuccess;
    TTextPair FRollbackNoteText;
    TTextPair FDlGetLinkStatus;
    TTextPair FDlFileStatus;
    TTextPair FDlTorrFileStatus;
    TTextPair FDlDone;
    TTextPair FInstallStatus;
    TTextPair FTorrentOpenStatus;
    TTextPair FTorrentFinishing;
    TTextPair FUpdateDlError;
    TTextPair FTorrDlError;
    TTextPair FUpdateInstError;
    TTextPair FUpdErrorLowDiskSpace;
    TTextPair FUpdErrorGameNotFound;
    TTextPair FUpdErrorGameVerHigher;
    TTextPair FUpdErrorGameVerMismatch;
    TTextPair FUpdErrorPatcherStartError;
    TTextPair FUpdErrorPatcherError;
    TTextPair FUpdErrorOnlyForRus;
    TTextPair FUpdErrorOnlyForEng;
    TTextPair FUpdErrorLangMismatch;
    TTextPair FUnkSetupErrorMsg;
    TTextPair FInvalidUpdateFile;
    TTextPair FInvalidTorrFile;
    TTextPair FDlGetLinkError;
    TTextPair FDlGetLinkError2;
    TTextPair FParserCompileError;
    TTextPair FInvalidFile;
    TTextPair FInvalidParserCode;
    TTextPair FUpdateOnDisk;
    TTextPair FUpdateOnDiskCapt;
    TTextPair FTorrentOpenMsg;
    TTextPair FTorrentOpenMsgCapt;
    TTextPair FIntegrateFoudSetupPath;
    TTextPair FIntegrateFoudSetupPathCaption;
    TTextPair FIntegrateBrowse;
    TTextPair FIntegrateDone;
    TTextPair FIntegrateDoneCapt;
    TTextPair FIntReqFilesNotFound;
    TTextPair FIntegrateCopyFail;
    TTextPair FShellExecError;
    TTextPair Ferror_UnableDllUnpack;
    TTextPair Ferror_UnkGuid;
    TTextPair Ferror_GameNotFound;
    TTextPair FProxyGroupCapt;
    TTextPair FProxyCheckCapt;
    TTextPair FProxyIpCapt;
    TTextPair FProxyPortCapt;
    TTextPair FProxyLoginCapt;
    TTextPair FProxyPassCapt;
    TTextPair FMirrorGroupCapt;
    TTextPair FIgnoredVerGroupCapt;
    TTextPair FIgnoredVerRstBtnText;
    TTextPair FIgnoredVerEmpty;
    TTextPair FTmpDirGroupStr;
    TTextPair FTmpDirSizeStr;
    TTextPair FTmpDirCleanBtnStr;
    TTextPair FLauncherModeLblText;
    TTextPair FLauncherModeWndHint;
    TTextPair Ferror_InvParams;
    TTextPair FNormalAppCaption;
    TTextPair Ftext_UpdateIntegrate;
    // What the download path says when the signed document does not let it fetch or keep
    // the update's file.
    TTextPair FPatchNameUnusable;
    TTextPair FPatchNameIsFolder;
    TTextPair FUpdateUnverifiable;
    TTextPair FTorrentKeptMsg;
    // Another run of the program holds the update file.
    TTextPair FUpdateFileBusy;
    TTextPair FUpdateFileLockError;

  public:
    // The texts of the chosen language. Only the two captions may be replaced later, by
    // the caption that the version-info document brings.

    // Window titles and names
    const std::string LocalGameName;
    std::string NormalAppCaption;
    const std::string LauncherAppCaption;
    std::string SetupAppCaption;

    // Dialog buttons
    const std::string BtnInstall;
    const std::string TorrBtnInstall;
    const std::string BtnRetry;
    const std::string BtnClose;
    const std::string BtnCancel;
    const std::string BtnSettings;
    const std::string BtnBack;

    // Dialog page texts
    const std::string FormConnectLabel;
    const std::string FormUpdateNoUpdate;
    const std::string UpdaterTimeUp;
    const std::string DlErrorStr;
    const std::string UpdateSuccess;
    const std::string text_UpdateIntegrate;
    const std::string RollbackNoteText;

    // Progress texts of the dialog
    const std::string DlGetLinkStatus;
    const std::string DlFileStatus;
    const std::string DlTorrFileStatus;
    const std::string DlDone;
    const std::string InstallStatus;
    const std::string TorrentOpenStatus;
    const std::string TorrentFinishing;

    // Download and install errors
    const std::string UpdateDlError;
    const std::string TorrDlError;
    const std::string UpdateInstError;
    const std::string UpdErrorLowDiskSpace;
    const std::string UpdErrorGameNotFound;
    const std::string UpdErrorGameVerHigher;
    const std::string UpdErrorGameVerMismatch;
    const std::string UpdErrorPatcherStartError;
    const std::string UpdErrorPatcherError;
    const std::string UpdErrorOnlyForRus;
    const std::string UpdErrorOnlyForEng;
    const std::string UpdErrorLangMismatch;
    const std::string UnkSetupErrorMsg;
    const std::string InvalidUpdateFile;
    const std::string InvalidTorrFile;
    const std::string DlGetLinkError;
    const std::string DlGetLinkError2;
    const std::string ParserCompileError;
    const std::string InvalidFile;
    const std::string InvalidParserCode;
    // Another run of the program holds the update file (it downloads or installs the same
    // update); the second text takes the system's reason when the file's lock cannot be had.
    const std::string UpdateFileBusy;
    const std::string UpdateFileLockError;

    // Questions and notices in message boxes
    const std::string IgnoreMsgText;
    const std::string IgnoreMsgCaption;
    const std::string UpdateOnDisk;
    const std::string UpdateOnDiskCapt;
    const std::string TorrentOpenMsg;
    const std::string TorrentOpenMsgCapt;
    const std::string IntegrateFoudSetupPath;
    const std::string IntegrateFoudSetupPathCaption;
    const std::string IntegrateBrowse;
    const std::string IntegrateDone;
    const std::string IntegrateDoneCapt;
    const std::string IntReqFilesNotFound;
    const std::string IntegrateCopyFail;
    const std::string ShellExecError;
    const std::string error_UnableDllUnpack;
    const std::string error_InvParams;
    const std::string error_UnkGuid;
    const std::string error_GameNotFound;

    // Options page
    const std::string ProxyGroupCapt;
    const std::string ProxyCheckCapt;
    const std::string ProxyIpCapt;
    const std::string ProxyPortCapt;
    const std::string ProxyLoginCapt;
    const std::string ProxyPassCapt;
    const std::string MirrorGroupCapt;
    const std::string IgnoredVerGroupCapt;
    const std::string IgnoredVerRstBtnText;
    const std::string IgnoredVerEmpty;
    const std::string TmpDirGroupStr;
    const std::string TmpDirSizeStr;
    const std::string TmpDirCleanBtnStr;

    // Progress window
    const std::string LauncherModeLblText;
    const std::string LauncherModeWndHint;

    // What the download path says when the signed document does not let it fetch or keep
    // the update's file: a name that is no file name, a folder in the file's place, no
    // digest to check the file against (the link's address and name fill it), and where a
    // .torrent stays when it cannot go onto the desktop.
    const std::string PatchNameUnusable;
    const std::string PatchNameIsFolder;
    const std::string UpdateUnverifiable;
    const std::string TorrentKeptMsg;
};

}  // namespace corvane
