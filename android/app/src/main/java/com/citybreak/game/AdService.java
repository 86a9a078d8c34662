package com.citybreak.game;

/**
 * The advertising SDK a publisher plugs in (AdMob, AppLovin, Pangle, ...), behind the names the game
 * asks for. Calls come on the UI thread. An implementation has a public constructor taking the
 * {@link android.app.Activity} and is named in the manifest's "citybreak.ads" meta-data.
 */
public interface AdService {
    /** What became of a rewarded video: the game grants its reward only when {@code rewarded}. */
    interface Outcome {
        void finished(boolean rewarded);
    }

    /** A rewarded video is loaded and may be shown now. */
    boolean rewardedReady();

    /** Shows rewarded video {@code id}; {@code outcome} is told once, on any thread. */
    void showRewarded(int id, Outcome outcome);

    /** Full-screen ad of slot 1 (the pause screen) or 2 (the settings and mission list). */
    void showInterstitial(int slot);

    /** A banner at "BOTTOM" or "TOP". */
    void showBanner(String position);

    void showNativeBanner();

    void showDefaultBanner();

    void closeBanner();

    void showFloatIcon();

    void closeFloatIcon();
}
