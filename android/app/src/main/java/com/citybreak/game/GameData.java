package com.citybreak.game;

import android.content.Context;
import android.content.SharedPreferences;
import android.content.pm.PackageManager;
import android.content.res.AssetManager;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;

/**
 * The caches the build made ahead (sounds, the UI atlas, the city's navigation mesh) come in the
 * APK under assets/gamedata and go to the game's data folder (the app's files folder, where the
 * game looks) once per installed version. Without them, or when a copy fails, the game makes them
 * itself on its first start; nothing of the player's (prefs.db) is in there or touched.
 */
final class GameData {
    private static final String TAG = "citybreak.data";
    private static final String ROOT = "gamedata";

    private GameData() {}

    static void install(Context context) {
        long stamp;
        try {
            stamp = context.getPackageManager().getPackageInfo(context.getPackageName(), 0).lastUpdateTime;
        } catch (PackageManager.NameNotFoundException e) {
            return;
        }
        SharedPreferences prefs = context.getSharedPreferences("citybreak.data", Context.MODE_PRIVATE);
        if (prefs.getLong("installed", -1) == stamp) return;
        try {
            int files = copy(context.getAssets(), ROOT, context.getFilesDir());
            Log.i(TAG, files + " prepared files copied");
            prefs.edit().putLong("installed", stamp).apply();
        } catch (IOException e) {
            Log.w(TAG, "prepared data not copied (" + e.getMessage() + "); the game makes it on its first start");
        }
    }

    // A folder of the assets into `to`, file by file; an asset folder lists its entries, a file none.
    private static int copy(AssetManager assets, String path, File to) throws IOException {
        String[] entries = assets.list(path);
        if (entries == null) return 0;
        int n = 0;
        for (String e : entries) {
            String child = path + "/" + e;
            String[] below = assets.list(child);
            if (below != null && below.length > 0) {
                n += copy(assets, child, new File(to, e));
                continue;
            }
            if (!to.isDirectory() && !to.mkdirs()) throw new IOException("cannot make " + to);
            File tmp = new File(to, e + ".part");
            try (InputStream in = assets.open(child); OutputStream out = new FileOutputStream(tmp)) {
                byte[] buf = new byte[64 * 1024];
                for (int r; (r = in.read(buf)) > 0; ) out.write(buf, 0, r);
            }
            if (!tmp.renameTo(new File(to, e))) throw new IOException("cannot put " + e + " in place");
            ++n;
        }
        return n;
    }
}
