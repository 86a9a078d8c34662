package com.citybreak.game;

import android.app.Activity;
import android.content.pm.ApplicationInfo;
import android.content.pm.PackageManager;
import android.os.Bundle;
import android.util.Log;

/**
 * The SDKs a publisher plugs in, found by the class names in the manifest's meta-data
 * ("citybreak.ads", "citybreak.analytics", "citybreak.switches"), each with a fallback when none
 * is named or the named class cannot be made: no ads, analytics to a log, the manifest's switches.
 * Pages (feedback, privacy policy, more games) are web addresses in "citybreak.url.feedback",
 * "citybreak.url.privacy" and "citybreak.url.moreGames".
 */
final class PublisherServices {
    private static final String TAG = "citybreak";

    final AdService ads;
    final AnalyticsService analytics;
    final FeatureSwitches switches;
    final Bundle metaData;

    private PublisherServices(AdService ads, AnalyticsService analytics, FeatureSwitches switches, Bundle metaData) {
        this.ads = ads;
        this.analytics = analytics;
        this.switches = switches;
        this.metaData = metaData;
    }

    static PublisherServices load(Activity activity) {
        Bundle meta = null;
        try {
            ApplicationInfo info = activity.getPackageManager()
                    .getApplicationInfo(activity.getPackageName(), PackageManager.GET_META_DATA);
            meta = info.metaData;
        } catch (PackageManager.NameNotFoundException e) {
            Log.w(TAG, "no meta-data of our own package: every service falls back");
        }
        if (meta == null) meta = new Bundle();
        AdService ads = make(activity, meta, "citybreak.ads", AdService.class);
        AnalyticsService analytics = make(activity, meta, "citybreak.analytics", AnalyticsService.class);
        FeatureSwitches switches = make(activity, meta, "citybreak.switches", FeatureSwitches.class);
        return new PublisherServices(ads != null ? ads : new NoAds(),
                analytics != null ? analytics : new LogAnalytics(activity),
                switches != null ? switches : new ManifestSwitches(meta), meta);
    }

    String url(String page) {
        String u = metaData.getString("citybreak.url." + page);
        return u != null && !u.isEmpty() ? u : null;
    }

    private static <T> T make(Activity activity, Bundle meta, String key, Class<T> kind) {
        String name = meta.getString(key);
        if (name == null || name.isEmpty()) return null;
        try {
            Object o = Class.forName(name).getConstructor(Activity.class).newInstance(activity);
            if (kind.isInstance(o)) return kind.cast(o);
            Log.e(TAG, key + ": " + name + " is not a " + kind.getSimpleName() + "; using the fallback");
        } catch (ReflectiveOperationException | RuntimeException e) {
            Log.e(TAG, key + ": cannot make " + name + " (" + e + "); using the fallback");
        }
        return null;
    }
}
