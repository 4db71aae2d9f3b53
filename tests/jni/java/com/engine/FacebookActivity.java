package com.engine;

import pocket.test.HostLog;

// The host's Facebook side: login state, the player's own record and the
// friends who have the game, answered from the public fields.
public final class FacebookActivity {
  public static boolean loggedIn = false;
  public static String myName = "";
  public static String myFaceUrl = "";
  public static String myScore = "";
  public static String[] friendIds = {};
  public static String[] friendNames = {};
  public static String[] friendFaceUrls = {};
  public static String[] friendScores = {};

  private FacebookActivity() {}

  private static String at(String[] list, int i) {
    return HostLog.answer(i >= 0 && i < list.length ? list[i] : null);
  }

  public static boolean C2JFacebookIsLogin() {
    HostLog.record("FacebookActivity.C2JFacebookIsLogin");
    return loggedIn;
  }
  public static void C2JFacebookShared() { HostLog.record("FacebookActivity.C2JFacebookShared"); }
  public static void C2JFacebookReportScore(String score) {
    HostLog.record("FacebookActivity.C2JFacebookReportScore", score);
  }
  public static void C2JFacebookInviteFirends() { HostLog.record("FacebookActivity.C2JFacebookInviteFirends"); }
  public static int C2JFacebookGetInstallFriendsAmount() {
    HostLog.record("FacebookActivity.C2JFacebookGetInstallFriendsAmount");
    return friendIds.length;
  }
  public static String C2JFacebookGetInstallFriendID(int i) {
    HostLog.record("FacebookActivity.C2JFacebookGetInstallFriendID", i);
    return at(friendIds, i);
  }
  public static String C2JFacebookGetInstallFriendName(int i) {
    HostLog.record("FacebookActivity.C2JFacebookGetInstallFriendName", i);
    return at(friendNames, i);
  }
  public static String C2JFacebookGetInstallFriendFaceUrl(int i) {
    HostLog.record("FacebookActivity.C2JFacebookGetInstallFriendFaceUrl", i);
    return at(friendFaceUrls, i);
  }
  public static String C2JFacebookGetInstallFriendScore(int i) {
    HostLog.record("FacebookActivity.C2JFacebookGetInstallFriendScore", i);
    return at(friendScores, i);
  }
  public static String C2JFacebookGetMyName() {
    HostLog.record("FacebookActivity.C2JFacebookGetMyName");
    return HostLog.answer(myName);
  }
  public static String C2JFacebookGetMyFaceUrl() {
    HostLog.record("FacebookActivity.C2JFacebookGetMyFaceUrl");
    return HostLog.answer(myFaceUrl);
  }
  public static String C2JFaebookGetMyScore() {
    HostLog.record("FacebookActivity.C2JFaebookGetMyScore");
    return HostLog.answer(myScore);
  }
}
