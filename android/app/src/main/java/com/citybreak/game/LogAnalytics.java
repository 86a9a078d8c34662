package com.citybreak.game;

import android.content.Context;
import android.util.JsonWriter;
import android.util.Log;

import java.io.File;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.OutputStreamWriter;
import java.io.StringWriter;
import java.nio.charset.StandardCharsets;

/**
 * Where no analytics SDK is linked: every event goes to the log and, as one JSON line, to
 * analytics.log in the app's files folder (what the desktop's stand-in host writes too), so a
 * tester can pull them with adb.
 */
final class LogAnalytics implements AnalyticsService {
    private static final String TAG = "citybreak.analytics";
    private final File file;

    LogAnalytics(Context context) {
        file = new File(context.getFilesDir(), "analytics.log");
    }

    @Override
    public synchronized void event(String key, String value) {
        Log.i(TAG, key + " = " + value);
        StringWriter line = new StringWriter();
        try (JsonWriter w = new JsonWriter(line)) {
            w.beginObject().name("time").value(System.currentTimeMillis()).name("key").value(key)
                    .name("value").value(value).endObject();
        } catch (IOException e) {
            return;
        }
        try (OutputStreamWriter out = new OutputStreamWriter(new FileOutputStream(file, true), StandardCharsets.UTF_8)) {
            out.write(line.toString());
            out.write('\n');
        } catch (IOException e) {
            Log.w(TAG, "cannot write " + file + ": " + e.getMessage());
        }
    }
}
