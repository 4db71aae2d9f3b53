package pocket.test;

import java.io.File;
import java.lang.ref.WeakReference;
import java.net.URL;
import java.net.URLClassLoader;
import java.util.ArrayList;
import java.util.HashMap;
import java.util.List;
import java.util.Map;

// What the test host classes were asked, in order, as lines like
//   EngineActive.ShareApp("a",null,"c")
// Text arguments are quoted with every character outside printable ASCII
// written as backslash-u and four hex digits (one per UTF-16 unit), so the
// log itself is plain ASCII.
public final class HostLog {
  private static final List<String> calls = new ArrayList<>();

  // Name of a host method ("EngineActive.IsVideoADReady") that throws when
  // called, to stand for a host that fails.
  public static volatile String throwIn = "";
  // Name of the thread of the last call.
  public static volatile String lastThread = "";
  // The last text argument and the last text answer, held weakly: cleared
  // by a collection once the game has let go of them.
  private static WeakReference<Object> lastTextArg = new WeakReference<>(null);
  private static WeakReference<Object> lastTextAnswer = new WeakReference<>(null);

  private HostLog() {}

  public static synchronized void record(String method, Object... args) {
    StringBuilder line = new StringBuilder(method).append('(');
    for (int i = 0; i < args.length; ++i) {
      if (i > 0) line.append(',');
      Object a = args[i];
      if (a instanceof String) {
        line.append(quote((String) a));
        lastTextArg = new WeakReference<>(a);
      } else {
        line.append(a == null ? "null" : a.toString());
      }
    }
    line.append(')');
    calls.add(line.toString());
    lastThread = Thread.currentThread().getName();
    if (method.equals(throwIn)) throw new IllegalStateException("host failure in " + method);
  }

  // A fresh copy of the answer, so that the game gets an object of its own.
  public static String answer(String text) {
    if (text == null) return null;
    String copy = new String(text.toCharArray());
    lastTextAnswer = new WeakReference<>(copy);
    return copy;
  }

  public static String quote(String s) {
    if (s == null) return "null";
    StringBuilder out = new StringBuilder("\"");
    for (int i = 0; i < s.length(); ++i) {
      char c = s.charAt(i);
      if (c >= 0x20 && c < 0x7f && c != '\\' && c != '"') {
        out.append(c);
      } else {
        out.append(String.format("\\u%04x", (int) c));
      }
    }
    return out.append('"').toString();
  }

  // Every line since the last take, joined with newlines.
  public static synchronized String take() {
    String all = String.join("\n", calls);
    calls.clear();
    return all;
  }

  // True when a full collection freed the last text argument and answer.
  public static boolean textsCollected() {
    for (int i = 0; i < 10; ++i) {
      System.gc();
      if (lastTextArg.get() == null && lastTextAnswer.get() == null) return true;
      try {
        Thread.sleep(10);
      } catch (InterruptedException e) {
        return false;
      }
    }
    return false;
  }

  public static int liveThreads() {
    return Thread.getAllStackTraces().size();
  }

  // The host loader, counting what it is asked to load by name.
  private static final class CountingLoader extends URLClassLoader {
    private final Map<String, Integer> loads = new HashMap<>();

    CountingLoader(URL[] urls, ClassLoader parent) {
      super(urls, parent);
    }

    @Override
    public Class<?> loadClass(String name) throws ClassNotFoundException {
      synchronized (loads) {
        loads.merge(name, 1, Integer::sum);
      }
      return super.loadClass(name);
    }

    int loadsOf(String name) {
      synchronized (loads) {
        return loads.getOrDefault(name, 0);
      }
    }
  }

  private static CountingLoader hostLoader;

  // Makes a loader for the classes under `dir` (over the system loader) the
  // calling thread's context class loader, as a phone's app loader is.
  public static void useHostLoader(String dir) throws Exception {
    URL[] urls = {new File(dir).toURI().toURL()};
    hostLoader = new CountingLoader(urls, ClassLoader.getSystemClassLoader());
    Thread.currentThread().setContextClassLoader(hostLoader);
  }

  // The host loader itself, for links of the tests' own.
  public static ClassLoader hostLoader() {
    return hostLoader;
  }

  // How often the host loader was asked for the class of that binary name.
  public static int loadsOf(String name) {
    return hostLoader == null ? 0 : hostLoader.loadsOf(name);
  }

  // A host class through the context class loader.
  public static Class<?> hostClass(String name) throws ClassNotFoundException {
    return Class.forName(name, true, Thread.currentThread().getContextClassLoader());
  }
}
