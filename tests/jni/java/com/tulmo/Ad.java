package com.tulmo;

import pocket.test.HostLog;

// The cross-promotion feed. Asked for entry id ("SetJniAd"), it delivers
// the entry through the native entry point before returning, when
// `deliverOnRequest` is set.
public final class Ad {
  public static boolean deliverOnRequest = false;
  public static byte[] picture = null;
  public static String imageKey = null;
  public static int length = 0;
  public static String packageName = null;
  public static String text = null;

  private Ad() {}

  public static void SetJniAd(int id) {
    HostLog.record("Ad.SetJniAd", id);
    if (deliverOnRequest) nativeSetTulmoAd(id, picture, imageKey, length, packageName, text);
  }
  public static void ClickJniAd(int id) { HostLog.record("Ad.ClickJniAd", id); }
  public static void PostJniAdShowMsg(int id) { HostLog.record("Ad.PostJniAdShowMsg", id); }

  public static native void nativeSetTulmoAd(int id, byte[] picture, String imageKey, int length,
                                             String packageName, String text);

  // A delivery nobody asked for, on the calling thread.
  public static void deliver(int id) {
    nativeSetTulmoAd(id, picture, imageKey, length, packageName, text);
  }

  // The same from a thread of the host's own, joined before returning.
  public static void deliverFromThread(int id) throws InterruptedException {
    Thread t = new Thread(() -> deliver(id), "host-feed");
    t.start();
    t.join();
  }
}
