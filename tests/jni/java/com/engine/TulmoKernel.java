package com.engine;

import java.util.Arrays;
import pocket.test.HostLog;

// Installed apps and the social pages.
public final class TulmoKernel {
  public static String[] installedApps = {};

  private TulmoKernel() {}

  public static boolean HasApp(String packageName) {
    HostLog.record("TulmoKernel.HasApp", packageName);
    return Arrays.asList(installedApps).contains(packageName);
  }
  public static void OpenSNSUrl(int which) { HostLog.record("TulmoKernel.OpenSNSUrl", which); }
}
