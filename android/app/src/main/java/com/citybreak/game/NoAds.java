package com.citybreak.game;

import android.util.Log;

/**
 * Where no advertising SDK is linked: no video is ever ready (so the game grants rewards without
 * one), and the other requests are only logged.
 */
final class NoAds implements AdService {
    private static final String TAG = "citybreak.ads";

    @Override
    public boolean rewardedReady() {
        return false;
    }

    @Override
    public void showRewarded(int id, Outcome outcome) {
        Log.i(TAG, "no ads linked: rewarded video " + id + " not shown");
        outcome.finished(false);
    }

    @Override
    public void showInterstitial(int slot) {
        Log.i(TAG, "no ads linked: interstitial " + slot);
    }

    @Override
    public void showBanner(String position) {
        Log.i(TAG, "no ads linked: banner at " + position);
    }

    @Override
    public void showNativeBanner() {
        Log.i(TAG, "no ads linked: native banner");
    }

    @Override
    public void showDefaultBanner() {
        Log.i(TAG, "no ads linked: default banner");
    }

    @Override
    public void closeBanner() {
        Log.i(TAG, "no ads linked: close banner");
    }

    @Override
    public void showFloatIcon() {
        Log.i(TAG, "no ads linked: float icon");
    }

    @Override
    public void closeFloatIcon() {
        Log.i(TAG, "no ads linked: close float icon");
    }
}
