package vantorcheck;

/**
 * Loads the game library given as the first argument and runs its checks of the game's own Java-side
 * calls. With "stand-ins" as the second argument the application's Java classes are on the class
 * path and their answers are expected; without it they are absent and every call must give its
 * default. This class refers to none of them, so it loads either way.
 */
public class GameMain {
    static native String[] runGameChecks(boolean standIns);

    public static void main(String[] args) {
        if (args.length < 1) {
            System.err.println("usage: vantorcheck.GameMain <game check library> [stand-ins]");
            System.exit(2);
        }
        boolean standIns = args.length > 1 && args[1].equals("stand-ins");
        System.load(args[0]);
        String[] failures = runGameChecks(standIns);
        for (String f : failures) System.out.println("FAIL " + f);
        String what = standIns ? "with the Java classes" : "without the Java classes";
        System.out.println(failures.length == 0 ? "game java side " + what + ": all checks passed"
                                                : "game java side " + what + ": " + failures.length + " checks failed");
        System.exit(failures.length == 0 ? 0 : 1);
    }
}
