/*
 * Builds the list of six mission givers, each with a position, a set of move points, a delivery
 * spot and an ordered chain of missions. The first three start from literal places that a layout
 * entry of the same name overrides; the last three compute theirs from the street grid. One small
 * function per mission kind fills in the fields that kind uses and leaves the rest at their
 * defaults. The order of the returned list matters, since MissionContent registers the givers in
 * it and the console command addresses them by that index.
 */
#include "content/missions/MissionBook.h"

#include "content/city/CityLayout.h"

namespace content {

namespace {

using L = city::CityLayout;
using TT = MissionBook::TaskType;
using TP = MissionBook::TaskProp;
using RT = MissionBook::RoleType;
using CI = MissionBook::CarIndex;

// The middle of one side of a block's sidewalk ring (0 south, 1 east, 2 north, 3 west).
glm::vec3 Sidewalk(int ix, int iz, int side) {
  // Block ix lies between streets ix and ix + 1, so its edges are the near sides of those two
  // streets, half a street width in from each centre line.
  const float x0 = L::StreetCenter(ix) + L::kStreetHalf, x1 = L::StreetCenter(ix + 1) - L::kStreetHalf;
  const float z0 = L::StreetCenter(iz) + L::kStreetHalf, z1 = L::StreetCenter(iz + 1) - L::kStreetHalf;
  // Half the sidewalk's width in from the block's edge is the middle of the walking strip.
  const float cx = 0.5f * (x0 + x1), cz = 0.5f * (z0 + z1), inset = 0.5f * L::kSidewalk;
  // Any side other than 0, 1 or 2 lands on the west side.
  switch (side) {
    case 0:
      return {cx, L::kCurb, z0 + inset};
    case 1:
      return {x1 - inset, L::kCurb, cz};
    case 2:
      return {cx, L::kCurb, z1 - inset};
    default:
      return {x0 + inset, L::kCurb, cz};
  }
}

// A car's stop in the outer lane of a z-running street, beside block row iz.
glm::vec3 Kerbside(int street, int iz) {
  // Midway between two cross streets: row 6 is centred between streets 6 and 7.
  const float cz = 0.5f * (L::StreetCenter(iz) + L::StreetCenter(iz + 1));
  // Height 0 is the carriageway, whereas Sidewalk returns points at kCurb.
  return {L::StreetCenter(street) + L::kLaneOffset, 0.0f, cz};
}

// The first entry with this name wins, and null means the layout has none. The pointer leads into
// the layout's own list, so use it only while that list stands unchanged.
const city::MissionGiver* Placed(const L& l, const std::string& name) {
  for (const city::MissionGiver& g : l.missionGivers)
    if (g.name == name) return &g;
  return nullptr;
}

// The mission starts at index first of the giver's points, so a giver's points can't be reordered
// without checking its chain.
MissionBook::Mission Points(int goal, int first, const char* title, int money, const char* lines) {
  MissionBook::Mission m;
  m.type = TT::目标点移动;
  m.goal = goal;
  m.firstPoint = first;
  m.title = title;
  m.money = money;
  m.lines = lines;
  return m;
}
// The group is whose defeats the goal refers to.
MissionBook::Mission Kills(int goal, RT group, const char* title, int money, const char* lines) {
  MissionBook::Mission m;
  m.type = TT::杀敌数量;
  m.goal = goal;
  m.group = group;
  m.title = title;
  m.money = money;
  m.lines = lines;
  return m;
}
MissionBook::Mission Stars(int goal, const char* title, int money, const char* lines) {
  MissionBook::Mission m;
  m.type = TT::犯罪星级;
  m.goal = goal;
  m.title = title;
  m.money = money;
  m.lines = lines;
  return m;
}
// The mission carries no destination of its own: the place comes from the giver's delivery point,
// shared by every car mission in the chain.
MissionBook::Mission Cars(int goal, CI car, const char* title, int money, const char* lines) {
  MissionBook::Mission m;
  m.type = TT::驾车到指定点;
  m.goal = goal;
  m.car = car;
  m.title = title;
  m.money = money;
  m.lines = lines;
  return m;
}
// The limit is in seconds and has to agree with the minutes spoken in the dialogue: 300 goes with
// 五分钟, 240 with 四分钟 and 360 with 六分钟.
MissionBook::Mission Items(int goal, RT group, TP prop, float seconds, const char* title, int money,
                           const char* lines) {
  MissionBook::Mission m;
  m.type = TT::限时击杀掉道具;
  m.goal = goal;
  m.group = group;
  m.prop = prop;
  m.time = seconds;
  m.title = title;
  m.money = money;
  m.lines = lines;
  return m;
}

}  // namespace

std::vector<MissionBook::Giver> MissionBook::Givers(const L& l) {
  std::vector<Giver> out;

  // 1. The plaza by the player's start: the newsstand keeper who shows a newcomer the city.
  Giver chen{"giver_plaza", "老陈", "广场", {-36.0f, L::kCurb, 16.0f}, {}, {}, {}};
  // The name must match the layout's entry exactly. Without a match the literal position stays,
  // the points stay empty and the delivery point stays at the origin.
  if (const city::MissionGiver* g = Placed(l, chen.name)) {
    chen.position = g->pose.position;
    chen.points = g->movePoints;
    chen.delivery = g->deliveryPoint;
  }
  // Missions are kept in story order. The first one starts at point 0 with a goal of 3, and the
  // last starts at index 3, so the layout has to supply points beyond the first three.
  chen.chain = {
      Points(3, 0, "熟悉街道", 300,
             "你就是新来的？我是老陈，这报亭开了二十年了。^城里我谁也不认识，想找点活干。^"
             "先别急，去公园、医院和警察局门口走一圈，认认路。^好，我这就去。"),
      Kills(3, RT::黄色_歹徒, "赶走小混混", 450,
            "黄衣服那帮小混混天天来收保护费。^要我去教训他们？^打倒三个，他们就知道这条街有人管了。^交给我。"),
      Stars(1, "引开警察", 500,
            "警察在查我的报亭，后屋的东西不能让他们看见。^你想让我干什么？^"
            "去街上闹一闹，让他们追你，一颗星就够。^明白，我把他们引走。"),
      Points(2, 3, "去码头找阿海", 400,
             "你干得不错。码头的阿海在找帮手，钱给得多。^码头在哪儿？^"
             "过北边的桥，沿着河岸一直走。就说是老陈让你去的。^我这就出发。"),
  };
  out.push_back(chen);

  // 2. The docks across the river: the foreman who deals in cars and in what the boats bring.
  Giver hai{"giver_docks", "阿海", "码头", {343.5f, L::kCurb, 30.0f}, {}, {}, {}};
  if (const city::MissionGiver* g = Placed(l, hai.name)) {
    hai.position = g->pose.position;
    hai.points = g->movePoints;
    hai.delivery = g->deliveryPoint;
  }
  // Both car missions, the taxi and the two vans, end at the same delivery point, which the
  // dialogue places north of the docks.
  hai.chain = {
      Cars(1, CI::Taxi, "借一辆出租车", 600,
           "老陈介绍来的？先试试你的手艺。^要我做什么？^给我弄一辆出租车，开到码头北边的空地。^没问题。"),
      Items(2, RT::紫色_匪徒, TP::证据, 300.0f, "码头的证据", 900,
            "紫衣服那帮匪徒在码头偷货，我要证据交给买家。^证据在他们身上？^"
            "打倒他们，捡回两份证据，五分钟之内，不然他们就把东西转走了。^我抓紧时间。"),
      Points(3, 0, "码头巡夜", 500,
             "今晚有船靠岸，我不放心。^要我去看看？^去集装箱堆场、军营门口和南桥头各转一圈。^好，我去巡一遍。"),
      Cars(2, CI::Van, "两辆货车", 1200,
           "船上的货得连夜运走，我缺两辆货车。^到哪里找货车？^"
           "街上跑的就有。开到码头北边，一辆一辆来。^两辆，马上到。"),
  };
  out.push_back(hai);

  // 3. The red quarter in the south-west: the woman who keeps the mafia out of her streets.
  Giver hong{"giver_suburbs", "红姐", "红区", Sidewalk(0, 0, 2), {}, {}, {}};
  if (const city::MissionGiver* g = Placed(l, hong.name)) {
    hong.position = g->pose.position;
    hong.points = g->movePoints;
    hong.delivery = g->deliveryPoint;
  }
  hong.chain = {
      Kills(3, RT::黑色_黑手党, "赶走黑手党", 600,
            "黑西装的人开始在红区收地盘了。^阿海说你这里需要人手。^"
            "打倒三个黑手党，让他们知道红区不是他们的。^包在我身上。"),
      Items(1, RT::黑色_黑手党, TP::手机, 240.0f, "找回手机", 800,
            "他们抢了我侄子的手机，里面有要紧的东西。^手机在哪个人身上？^"
            "不知道，打倒黑手党的人搜一搜，四分钟之内找回来。^我这就去搜。"),
      Points(4, 0, "绕城送信", 700,
             "这几封信要亲手送到，不能走电话。^送到哪里？^东边、北边、西边，一共四个地方，地图上有标记。^放心，一封不少。"),
  };
  out.push_back(hong);

  // 4. The yellow quarter in the north-west: a gang's old driver who knows every garage.
  Giver huang{"giver_yellow", "黄毛", "黄区", Sidewalk(1, 6, 2) + glm::vec3(8.0f, 0.0f, 0.0f), {}, {}, {}};
  // These places come from the grid, so they follow the street constants and no layout entry
  // overrides them.
  huang.points = {Sidewalk(2, 6, 0), Sidewalk(0, 6, 1), Sidewalk(1, 5, 2), Sidewalk(1, 7, 0)};
  huang.delivery = Kerbside(2, 6);
  huang.chain = {
      Stars(2, "黄区的规矩", 1000,
            "想在黄区混，得先让人知道你的名字。^怎么让人知道？^"
            "让警察追你，两颗星。敢惹警察的人，这里才看得起。^那就闹大一点。"),
      Cars(1, CI::Jeep, "抢一辆吉普", 900,
           "我的车被扣了，下午还要跑一趟山路。^你要什么车？^吉普车，开到黄区北边的路边。^很快就到。"),
      Kills(5, RT::紫色_匪徒, "清理对手", 1200,
            "紫区的匪徒越界了，昨晚砸了我们两家店。^要打多少个？^五个。打完他们就会退回去。^我去收拾他们。"),
  };
  out.push_back(huang);

  // 5. The purple quarter in the north-east: a fixer who trades in secrets.
  Giver zi{"giver_purple", "紫姨", "紫区", Sidewalk(6, 6, 2) + glm::vec3(8.0f, 0.0f, 0.0f), {}, {}, {}};
  // Order counts here: the chain's Points(3, 0, ...) starts from the first of these.
  zi.points = {Sidewalk(5, 6, 1), Sidewalk(6, 7, 0), Sidewalk(7, 6, 3), Sidewalk(6, 5, 2)};
  zi.delivery = Kerbside(6, 6);
  zi.chain = {
      Items(2, RT::黄色_歹徒, TP::手机, 300.0f, "黄区的电话", 1000,
            "黄区的人最近打了很多电话，我想知道打给谁。^要我去拿他们的手机？^"
            "两部就够。五分钟内拿回来，过了时间他们就换号了。^明白。"),
      Points(3, 0, "穿过紫区", 800,
             "有人在跟踪我的人。^要我去看看？^按这三个地方走一遍，看谁跟着你。^我去走一趟。"),
      Cars(1, CI::Limusine, "豪华轿车", 1500,
           "今晚有个大人物要见，我需要一辆像样的车。^什么车才算像样？^加长轿车。开到紫区北边的路边等我。^好，这就去找。"),
  };
  out.push_back(zi);

  // 6. The black quarter in the east: the boss behind everything, the end of the road.
  Giver tang{"giver_black", "唐先生", "黑区", Sidewalk(7, 1, 2) + glm::vec3(8.0f, 0.0f, 0.0f), {}, {}, {}};
  // Exactly three points.
  tang.points = {Sidewalk(6, 1, 1), Sidewalk(7, 2, 0), Sidewalk(7, 0, 2)};
  tang.delivery = Kerbside(7, 1);
  tang.chain = {
      Stars(3, "三颗星", 1500,
            "你在城里闹出的动静，我都听说了。^你就是唐先生？^"
            "想替我做事，先让整个警局追你，三颗星。^那就让他们来吧。"),
      Kills(4, RT::绿色_军人, "军营的麻烦", 2000,
            "军营的人扣了我的货。^要我去军营？^在门口打倒四个当兵的，他们就会来谈条件。^我去给他们送个信。"),
      Items(3, RT::蓝色_警察, TP::证据, 360.0f, "最后的证据", 2500,
            "警察手里有我的案卷，三份证据。^你要我从警察身上拿？^"
            "六分钟之内拿回来，这件事就结束了。^最后一次。"),
      Cars(1, CI::Ferrari, "法拉利", 3000,
           "你帮了我大忙，城里没人再敢挡你的路。^还有什么要做的？^"
           "给我开一辆法拉利来，停在黑区的路边，就当是庆祝。^马上就到。"),
  };
  out.push_back(tang);
  return out;
}

}  // namespace content
