package com.engine;

import pocket.test.HostLog;

// The main activity as the game sees it: the host methods it calls, which
// record the call and answer from the public fields, and the native
// callbacks the host makes.
public final class EngineActive {
  public static long moreGamesVersion = 0;
  public static boolean videoReady = false;
  public static boolean shareTool = false;
  public static int fullSceneAdShowTimes = 0;
  public static String language = "en";
  public static String publishPlatform = "";
  public static boolean loginGoogle = false;
  public static boolean playServices = false;
  public static String elapsedRealtime = "0";
  public static String networkTime = "0";

  // Latin-1 letters, a character outside the BMP (two UTF-16 units), CJK.
  public static final String NON_ASCII = "Gr\u00fc\u00dfe \ud83c\udfb1 \u53f0\u7403";
  // An unpaired high surrogate between two letters.
  public static final String BROKEN_UTF16 = "a\ud83cb";

  private EngineActive() {}

  public static void HideAd() { HostLog.record("EngineActive.HideAd"); }
  public static void BottomAd() { HostLog.record("EngineActive.BottomAd"); }
  public static void ShowAd() { HostLog.record("EngineActive.ShowAd"); }
  public static void TopAd() { HostLog.record("EngineActive.TopAd"); }
  public static void ShowMoreGames() { HostLog.record("EngineActive.ShowMoreGames"); }
  public static long GetMoreGamesVersion() {
    HostLog.record("EngineActive.GetMoreGamesVersion");
    return moreGamesVersion;
  }
  public static void ShowVideoAD() { HostLog.record("EngineActive.ShowVideoAD"); }
  public static boolean IsVideoADReady() {
    HostLog.record("EngineActive.IsVideoADReady");
    return videoReady;
  }
  public static void ShareApp(String a, String b, String c) { HostLog.record("EngineActive.ShareApp", a, b, c); }
  public static boolean hasShareTool(String name) {
    HostLog.record("EngineActive.hasShareTool", name);
    return shareTool;
  }
  public static void ShareAppFixTool(String name) { HostLog.record("EngineActive.ShareAppFixTool", name); }
  public static void ShowFullSceneAd() { HostLog.record("EngineActive.ShowFullSceneAd"); }
  public static int FullSceneAdShowTimes() {
    HostLog.record("EngineActive.FullSceneAdShowTimes");
    return fullSceneAdShowTimes;
  }
  public static void ShowQuitAd() { HostLog.record("EngineActive.ShowQuitAd"); }
  public static String getCurrentLanguage() {
    HostLog.record("EngineActive.getCurrentLanguage");
    return HostLog.answer(language);
  }
  public static void ShowTips(String text) { HostLog.record("EngineActive.ShowTips", text); }
  public static String GetPublishPlatform() {
    HostLog.record("EngineActive.GetPublishPlatform");
    return HostLog.answer(publishPlatform);
  }
  public static void ShowLink(String url) { HostLog.record("EngineActive.ShowLink", url); }
  public static void SetAlarmTime(int a, int b) { HostLog.record("EngineActive.SetAlarmTime", a, b); }
  public static boolean IsLoginGoogle() {
    HostLog.record("EngineActive.IsLoginGoogle");
    return loginGoogle;
  }
  public static boolean GooglePlayServicesIsEnable() {
    HostLog.record("EngineActive.GooglePlayServicesIsEnable");
    return playServices;
  }
  public static void LoginGoogle() { HostLog.record("EngineActive.LoginGoogle"); }
  public static void SubmitScore(String board, int score) { HostLog.record("EngineActive.SubmitScore", board, score); }
  public static void ShowLeaderboard(String board) { HostLog.record("EngineActive.ShowLeaderboard", board); }
  public static void ShowAchievement() { HostLog.record("EngineActive.ShowAchievement"); }
  public static void UnLockAchievement(String id) { HostLog.record("EngineActive.UnLockAchievement", id); }
  public static void IncrementAchievement(String id, int steps) {
    HostLog.record("EngineActive.IncrementAchievement", id, steps);
  }
  public static void C2JFBLogin() { HostLog.record("EngineActive.C2JFBLogin"); }
  public static void C2JFBLogout() { HostLog.record("EngineActive.C2JFBLogout"); }
  public static String getElapsedRealtime() {
    HostLog.record("EngineActive.getElapsedRealtime");
    return HostLog.answer(elapsedRealtime);
  }
  public static String getCurrentNetworkTime() {
    HostLog.record("EngineActive.getCurrentNetworkTime");
    return HostLog.answer(networkTime);
  }
  public static void SendGoogleAnyMsg(String text) { HostLog.record("EngineActive.SendGoogleAnyMsg", text); }

  // An instance method: not a host method, whatever its name.
  public void InstanceOnly() { HostLog.record("EngineActive.InstanceOnly"); }

  public static native void nativeFBFetchSuccess();
  public static native void nativeFBInviteSuccess(int count);
  public static native void nativeFBShareSuccess();
  public static native void nativeOnVideoAdCompleted(int result);

  // One of each callback, on the calling thread.
  public static void fireCallbacks(int invites, int videoResult) {
    nativeFBFetchSuccess();
    nativeFBInviteSuccess(invites);
    nativeFBShareSuccess();
    nativeOnVideoAdCompleted(videoResult);
  }

  // The same from a thread of the host's own, joined before returning.
  public static void fireCallbacksFromThread(int invites, int videoResult) throws InterruptedException {
    Thread t = new Thread(() -> fireCallbacks(invites, videoResult), "host-callbacks");
    t.start();
    t.join();
  }
}
