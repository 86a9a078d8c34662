package com.citybreak.game;

import android.content.ActivityNotFoundException;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;
import android.os.Build;
import android.os.Bundle;
import android.os.VibrationEffect;
import android.os.Vibrator;
import android.util.Log;
import android.view.DisplayCutout;
import android.view.View;
import android.view.WindowInsets;
import android.view.WindowManager;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity: SDL's activity runs the native game (libcitybreak.so) on its own thread,
 * and this class is the host the game's platform bridge calls by method name, with boxed ints and
 * strings, from that thread. Each host method hands its request to the SDK the publisher plugged in
 * (see {@link PublisherServices}) or answers the game's fixed fallback. Outcomes go back through
 * {@link #nativeHostReport}, and the display cut-out's insets through {@link #nativeSafeInsets}.
 */
public class CitybreakActivity extends SDLActivity {
    private static final String TAG = "citybreak";

    private PublisherServices services;
    private int[] reportedInsets;

    /** A service's outcome for the bridge: "OnShowVideoSuccessed", "OnShowVideoFailed" or "callback". */
    static native void nativeHostReport(String operation, String argument);

    /** The cut-out's insets, pixels of the game's surface (which covers the cut-out). */
    static native void nativeSafeInsets(int left, int right, int top, int bottom);

    @Override
    protected String[] getLibraries() {
        // SDL is linked into the game's library.
        return new String[] {"citybreak"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        GameData.install(this);
        services = PublisherServices.load(this);
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
            // Draw under the cut-out; the game keeps its HUD clear of it with the insets below.
            WindowManager.LayoutParams lp = getWindow().getAttributes();
            lp.layoutInDisplayCutoutMode = WindowManager.LayoutParams.LAYOUT_IN_DISPLAY_CUTOUT_MODE_SHORT_EDGES;
            getWindow().setAttributes(lp);
        }
        super.onCreate(savedInstanceState);
        getWindow().getDecorView().addOnLayoutChangeListener(
                (v, l, t, r, b, ol, ot, or, ob) -> reportInsets(v));
    }

    // The cut-out moves from one edge to the other when the phone turns over.
    private void reportInsets(View decor) {
        if (Build.VERSION.SDK_INT < Build.VERSION_CODES.P) return;  // no cut-out API: the setting holds
        WindowInsets insets = decor.getRootWindowInsets();
        if (insets == null) return;
        DisplayCutout cut = insets.getDisplayCutout();
        int[] now = cut == null ? new int[] {0, 0, 0, 0}
                : new int[] {cut.getSafeInsetLeft(), cut.getSafeInsetRight(), cut.getSafeInsetTop(), cut.getSafeInsetBottom()};
        if (reportedInsets != null && java.util.Arrays.equals(now, reportedInsets)) return;
        reportedInsets = now;
        nativeSafeInsets(now[0], now[1], now[2], now[3]);
    }

    private String switchValue(String name, String fallback) {
        String v = services.switches.get(name);
        return v != null ? v : fallback;
    }

    private boolean switchOn(String name, boolean fallback) {
        String v = services.switches.get(name);
        return v != null ? v.equals("true") || v.equals("1") : fallback;
    }

    private void openPage(String page) {
        String url = services.url(page);
        if (url == null) {
            Log.i(TAG, "no " + page + " page configured");
            return;
        }
        runOnUiThread(() -> {
            try {
                startActivity(new Intent(Intent.ACTION_VIEW, Uri.parse(url)));
            } catch (ActivityNotFoundException e) {
                Log.w(TAG, "nothing opens " + url);
            }
        });
    }

    // ---- the host methods the game's bridge calls by name ----

    /** Rewarded videos are available: an ad SDK has one ready and the switch allows it. */
    public boolean isShowAdButton() {
        return services.ads.rewardedReady() && switchOn("isShowAdButton", true);
    }

    public void showRewardVideoAd(int id) {
        runOnUiThread(() -> services.ads.showRewarded(id, rewarded ->
                nativeHostReport(rewarded ? "OnShowVideoSuccessed" : "OnShowVideoFailed", Integer.toString(id))));
    }

    public void showBannerAd(String position) {
        runOnUiThread(() -> services.ads.showBanner(position));
    }

    public void closeBannerAd() {
        runOnUiThread(() -> services.ads.closeBanner());
    }

    public void showInterstitialAd(int slot) {
        runOnUiThread(() -> services.ads.showInterstitial(slot));
    }

    public void showNativeBannerAd() {
        runOnUiThread(() -> services.ads.showNativeBanner());
    }

    public void showDefaultBannerAd() {
        runOnUiThread(() -> services.ads.showDefaultBanner());
    }

    public void showFloatIconAd() {
        runOnUiThread(() -> services.ads.showFloatIcon());
    }

    public void closeFloatIconAd() {
        runOnUiThread(() -> services.ads.closeFloatIcon());
    }

    public void vibrateShort(int milliseconds) {
        Vibrator v = (Vibrator) getSystemService(Context.VIBRATOR_SERVICE);
        if (v == null || !v.hasVibrator() || milliseconds <= 0) return;
        if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.O) {
            v.vibrate(VibrationEffect.createOneShot(milliseconds, VibrationEffect.DEFAULT_AMPLITUDE));
        } else {
            v.vibrate(milliseconds);
        }
    }

    public void onEventAnalytics(String key, String value) {
        services.analytics.event(key, value);
    }

    /** The publisher's switch to hide combat (a store that does not allow it). */
    public boolean isShowGameAttack() {
        return switchOn("isShowGameAttack", false);
    }

    public boolean isShowFeedback() {
        return services.url("feedback") != null;
    }

    public void showFeedback() {
        openPage("feedback");
    }

    public boolean isShowPrivacyPolicy() {
        return services.url("privacy") != null;
    }

    public void showPrivacyPolicy() {
        openPage("privacy");
    }

    public boolean isShowMoreGame() {
        return services.url("moreGames") != null;
    }

    public void showMoreGame() {
        openPage("moreGames");
    }

    /** The store the APK was made for ("citybreak.channel" in the manifest). */
    public String getApkChannel() {
        String c = services.metaData.getString("citybreak.channel");
        return switchValue("getApkChannel", c != null ? c : "");
    }

    public void onRenderMain() {
        Log.i(TAG, "the main screen shows");
    }

    public String isShowMode() {
        return switchValue("isShowMode", "1");
    }

    public String isShowModeGame() {
        return switchValue("isShowModeGame", "11");
    }

    public String isShowModeGameName() {
        return switchValue("isShowModeGameName", "5");
    }

    public String getSDKConf() {
        return switchValue("getSDKConf", "");
    }

    /** The back key: the game asks to leave. */
    public void quit() {
        runOnUiThread(this::finish);
    }
}
