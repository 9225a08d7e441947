package vantorcheck;

/** Loads the native check library given as the argument and runs its checks of the bridge. */
public class Main {
    static native String[] runChecks();

    public static void main(String[] args) {
        if (args.length != 1) {
            System.err.println("usage: vantorcheck.Main <native check library>");
            System.exit(2);
        }
        System.load(args[0]);
        String[] failures = runChecks();
        for (String f : failures) System.out.println("FAIL " + f);
        System.out.println(failures.length == 0 ? "java bridge: all checks passed"
                                                : "java bridge: " + failures.length + " checks failed");
        System.exit(failures.length == 0 ? 0 : 1);
    }
}
