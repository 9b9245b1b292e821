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
    struct TextPair {
        std::string eng;
        std::string rus;

        const std::string& operator[](TUpdaterLanguage lang) const {
            return lang == TUpdaterLanguage::ulEng ? eng : rus;
        }
    };

    // Declared in the order they are built: the composed pairs read the ones before them.
    TextPair FLocalGameName;
    TextPair FIgnoreMsgText;
    TextPair FIgnoreMsgCaption;
    TextPair FLauncherAppCaption;
    TextPair FSetupAppCaption;
    TextPair FBtnInstall;
    TextPair FTorrBtnInstall;
    TextPair FBtnRetry;
    TextPair FBtnClose;
    TextPair FBtnCancel;
    TextPair FBtnSettings;
    TextPair FBtnBack;
    TextPair FFormConnectLabel;
    TextPair FFormUpdateNoUpdate;
    TextPair FUpdaterTimeUp;
    TextPair FDlErrorStr;
    TextPair FUpdateSuccess;
    TextPair FRollbackNoteText;
    TextPair FDlGetLinkStatus;
    TextPair FDlFileStatus;
    TextPair FDlTorrFileStatus;
    TextPair FDlDone;
    TextPair FInstallStatus;
    TextPair FTorrentOpenStatus;
    TextPair FTorrentFinishing;
    TextPair FUpdateDlError;
    TextPair FTorrDlError;
    TextPair FUpdateInstError;
    TextPair FUpdErrorLowDiskSpace;
    TextPair FUpdErrorGameNotFound;
    TextPair FUpdErrorGameVerHigher;
    TextPair FUpdErrorGameVerMismatch;
    TextPair FUpdErrorPatcherStartError;
    TextPair FUpdErrorPatcherError;
    TextPair FUpdErrorOnlyForRus;
    TextPair FUpdErrorOnlyForEng;
    TextPair FUpdErrorLangMismatch;
    TextPair FUnkSetupErrorMsg;
    TextPair FInvalidUpdateFile;
    TextPair FInvalidTorrFile;
    TextPair FDlGetLinkError;
    TextPair FDlGetLinkError2;
    TextPair FParserCompileError;
    TextPair FInvalidFile;
    TextPair FInvalidParserCode;
    TextPair FUpdateOnDisk;
    TextPair FUpdateOnDiskCapt;
    TextPair FTorrentOpenMsg;
    TextPair FTorrentOpenMsgCapt;
    TextPair FIntegrateFoudSetupPath;
    TextPair FIntegrateFoudSetupPathCaption;
    TextPair FIntegrateBrowse;
    TextPair FIntegrateDone;
    TextPair FIntegrateDoneCapt;
    TextPair FIntReqFilesNotFound;
    TextPair FIntegrateCopyFail;
    TextPair FShellExecError;
    TextPair Ferror_UnableDllUnpack;
    TextPair Ferror_UnkGuid;
    TextPair Ferror_GameNotFound;
    TextPair FProxyGroupCapt;
    TextPair FProxyCheckCapt;
    TextPair FProxyIpCapt;
    TextPair FProxyPortCapt;
    TextPair FProxyLoginCapt;
    TextPair FProxyPassCapt;
    TextPair FMirrorGroupCapt;
    TextPair FIgnoredVerGroupCapt;
    TextPair FIgnoredVerRstBtnText;
    TextPair FIgnoredVerEmpty;
    TextPair FTmpDirGroupStr;
    TextPair FTmpDirSizeStr;
    TextPair FTmpDirCleanBtnStr;
    TextPair FLauncherModeLblText;
    TextPair FLauncherModeWndHint;
    TextPair Ferror_InvParams;
    TextPair FNormalAppCaption;
    TextPair Ftext_UpdateIntegrate;
    // What the download path says when the signed document does not let it fetch or keep
    // the update's file.
    TextPair FPatchNameUnusable;
    TextPair FPatchNameIsFolder;
    TextPair FUpdateUnverifiable;
    TextPair FTorrentKeptMsg;
    // Another run of the program holds the update file.
    TextPair FUpdateFileBusy;
    TextPair FUpdateFileLockError;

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
