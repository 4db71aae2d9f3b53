package pocket.test;

import com.engine.EngineActive;
import com.tulmo.Ad;

// Loads the game library the way a phone's host does and makes each of its
// native calls, from the main thread and from a thread of its own. Run with
// -Xcheck:jni; any complaint of the VM fails the test that runs this.
public final class Smoke {
  private Smoke() {}

  public static void main(String[] args) throws Exception {
    if (args.length != 1) {
      System.err.println("usage: Smoke /path/to/libpocketorder.so");
      System.exit(2);
    }
    System.load(args[0]);

    EngineActive.fireCallbacks(3, 1);
    EngineActive.fireCallbacks(0, 0);
    EngineActive.fireCallbacksFromThread(1, 1);

    Ad.picture = new byte[] {1, 2, 3, 4};
    Ad.imageKey = "promo.png";
    Ad.packageName = "com.example.promo";
    Ad.text = "Gr\u00fc\u00dfe \ud83c\udfb1";
    for (int declared : new int[] {4, 1000, 0, -7}) {
      Ad.length = declared;
      Ad.deliver(1);
    }
    Ad.picture = null;
    Ad.imageKey = null;
    Ad.packageName = null;
    Ad.text = null;
    Ad.length = 16;
    Ad.deliver(2);
    Ad.deliverFromThread(3);
    System.out.println("smoke: the game library answered every call");
  }
}
