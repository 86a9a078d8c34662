package com.citybreak.game;

/**
 * The analytics SDK a publisher plugs in (Firebase, Umeng, GameAnalytics, ...), named in the
 * manifest's "citybreak.analytics" meta-data; public constructor taking the Activity. Called on the
 * game's thread: an implementation hands the event to its SDK and returns.
 */
public interface AnalyticsService {
    /** One event: "level_start_count" = "0051", or "node_count" = "A03". */
    void event(String key, String value);
}
