#pragma once

#include "LookupModes.h"

#include <QString>

// The switches with which a hospital tunes the working windows: rows of the system parameter
// table XT_XTCS00 and the user parameter table XT_YHCS00, loaded into these process-wide globals
// by LoadSysParams. Each global starts with a compiled default that stays in force while the
// database has no row for it. Windows read the globals; only LoadSysParams, the main window (the
// page settings it fills) and the options window write them.

// Loads the parameters on frmDB->qryGeneral (left open on its last statement): first the current
// user's rows of XT_YHCS00, then the system rows. A system row of SB_USER_ZBWidth, SB_USER_ZBHeigh,
// SB_USER_ZBJ00 or SB_USER_YBJ00 replaces the user's value. The user parameters (and the lookup
// defaults) start from their compiled defaults, so that after a change of user a key the new user
// has no row for does not keep the previous user's value; a system key without a row keeps what
// its global holds. A number parameter whose value is not a number gets its default back and the
// load goes on; when it is over a warning names each such value. Raises DbError on a database
// error. Must not run while another routine walks qryGeneral.
void LoadSysParams();

// Every parameter global back to its compiled default, as at start-up.
void RestoreParamDefaults();

// --- user parameters (XT_YHCS00 of the current user) -------------------------------------------
extern QString Param_SB_HZSRM;      // Chinese input method of input windows
extern QString Param_SB_FZSRM_CXFS; // default input field of lookups ("编码", "名称", ...)
extern int Param_SB_FZSRM_FHJLS;    // rows a lookup returns (10)
extern QString Param_IPTDRT;        // "Y": lookups match by prefix, else anywhere
extern QString Param_SB_FZSRM_PPFX; // the match mode the options window stored ("向后模糊匹配", ...)
extern QString Param_SF_USER_PageDirect; // page orientation of statistics and ledger prints
extern double Param_SB_USER_ZBWidth;     // page width of the asset ledger print (240); system row wins
extern double Param_SB_USER_ZBHeigh;     // page height of the asset ledger print (286); system row wins
extern QString Param_SB_USER_HS000;      // rows per page of the asset ledger prints ("10")
extern QString Param_SB_USER_SBJ00;      // top margin of the asset ledger print ("10")
extern QString Param_SB_USER_XBJ00;      // bottom margin ("10")
extern QString Param_SB_USER_ZBJ00;      // left margin ("10"); system row wins
extern QString Param_SB_USER_YBJ00;      // right margin ("10"); system row wins

// --- system parameters (XT_XTCS00, any system) --------------------------------------------------
extern QString Param_SF_PRINTSCALE;     // "Y": grid reports scale their columns to the band
extern double Param_SB_PageWidth;       // 210; fills SF_USER_PageWidth when that is empty
extern double Param_SB_PageHeigh;       // 270; fills SF_USER_PageHeigh when that is empty
extern QString Param_SF_PageDirect;     // "0"; fills SF_USER_PageDirect when that is empty
extern QString Param_SF_TJKSSJ;         // time of day a statistics day starts ("08:00:00")
extern QString Param_SF_TJJSSJ;         // time of day a statistics day ends ("17:00:00")
extern QString Param_SB_SlExperSBLB;    // asset record entry ("1")
extern QString Param_SB_SBBM_SFZDSC;    // asset-name codes generated automatically ("N")
extern int Param_SB_SBBM_LENGTH;        // length of asset-name codes (8)
extern QString Param_SB_KCDWSFFK;       // stock and asset windows, document prints ("N")
extern QString Param_SB_SBRKGGXHSFGG;   // receipt entry ("Y")
extern QString Param_SB_KPH000_SFZD;    // card numbers generated on asset records ("N")
extern QString Param_SF_USER_PageWidth; // page width of statistics and ledger prints
extern QString Param_SF_USER_PageHeigh; // page height of the same prints
extern QString Param_SB_DJGSCS;         // list: page format of the fixed document layouts ("217,140,117,31")
extern QString Param_SB_ZDY_RKDDYGSID;  // list: print-template ids per document kind ("N;N;N;N")
extern int Param_SB_ZDY_CKDDYGSID;      // print-template id of the issue document; 0 or less: fixed layout
extern QString Param_WZ_YYGXH;          // hospital-specific variant code ("0")
extern QString Param_SB_ZCPMZDLBQY2006; // asset-name catalogue ("N")
extern QString Param_SB_SBBM_SFZDSCLX;  // asset-name editor ("N")
extern QString Param_SB_GZDJHDL;        // entry windows of every stock document kind ("N")
extern QString Param_SB_RYGSCS;         // list: three switches of the receipt entry ("N,N,N")
extern QString Param_SB_RKDQR;          // list: confirmation step per document kind ("N,N")
extern QString Param_SB_JXZJDJBLZ;      // fund summary ("0")
extern QString Param_ZIZI_PDDDYSFZJYZDZD; // stocktake print ("N")
extern QString Param_ZIZI_ZCDAXGCJBQXS;   // asset record editors ("0")
extern QString Param_ZIZI_XXGJBKZKHBZJ;   // fund summary windows ("N")
extern QString Param_ZIZI_DAKPDKDYGS;     // asset card print ("0")
extern QString Param_SB_PDDYFJJESFTJ;     // stocktake print ("Y")
extern QString Param_ZIZI_TJYSBFLSFACKFK; // code-list dictionary ("N")
extern QString Param_ZIZI_ZJJDSFZJZJ;     // asset record entry ("N")
extern QString Param_SB_ZCPLCKXS;         // issue entry ("0")
extern QString Param_SB_CKMXHZCXSFBKTK;   // issue summary query ("N")
extern QString Param_SB_CKBHSFKZCCBH;     // receipt entry ("N")
extern QString Param_SB_JTXGJJTJSFYBMBH;  // fund summary ("N")
extern QString Param_ZIZI_WXPJSYZKZC;     // maintenance window ("N")
extern QString Param_ZIZI_BFQKTJZCLBTJ;   // scrapping statistics ("0")

// --- the user's lookup defaults (set by the main window from IPTDRT and SB_FZSRM_CXFS, changed by
// the options window, copied into the lookup edits of every window) -----------------------------
extern TPPFXValue DefaultLookupMatchMode; // pvXHPP
extern TSRMValue DefaultLookupInputField; // svBM
