#pragma once
// Twenty video descriptions written like real ones (0.5-3 KB: prose, time codes, links,
// sponsor lines, tags), in Russian and English. The synthetic library's descriptions are
// random words from a few dozen, which compress far better than these.
inline const char *const realisticDescriptions[] = {
    R"(В этом выпуске разбираем, как снять интервью на одну камеру и не утомить зрителя. Покажу, как я ставлю свет в маленькой комнате, где держу второй микрофон на случай, если петличка зашуршит, и почему почти всегда снимаю чуть шире, чем нужно: потом проще сделать второй план кадрированием.

Таймкоды:
0:00 О чём выпуск
1:12 Выбор комнаты и фона
4:35 Ключевой и заполняющий свет
9:48 Звук: петличка и пушка
14:20 Как разговорить героя
19:03 Монтаж: перебивки и кадрирование
24:41 Ошибки, которые я делал сам

Свет из видео: https://market.example.ru/product/123456?utm_source=youtube
Микрофон: https://market.example.ru/product/654321
Мой курс по документальной съёмке: https://school.example.ru/doc?promo=INTERVIEW

Поддержать канал: https://boosty.to/example
Телеграм с разборами: https://t.me/example_channel

#интервью #съёмка #свет #звук)",
    R"(Full review of the new 24-70 f/2.8 after three months of weddings, two trips and one very rainy music festival. I am not sponsored by the manufacturer; I bought this lens with my own money and I will sell it if it does not earn its place in the bag.

Chapters
00:00 Intro
01:05 Build quality and weather sealing
03:40 Autofocus in low light
07:22 Sharpness wide open vs stopped down
11:10 Flare and ghosting
13:58 Video: focus breathing and stabilisation
17:45 Who should buy it (and who should not)

Sample RAW files: https://drive.example.com/folder/1AbCdEfGhIjKlMnOp
Gear list: https://kit.example.com/someone/wedding-kit
Lightroom presets (10% off with code RAIN): https://shop.example.com/presets

Music by Artlist: https://artlist.example.io/referral/12345
Business enquiries: hello@example.com

#lens #review #photography #weddingphotographer)",
    R"(Готовим борщ так, как его готовила моя бабушка: с фасолью, черносливом и обязательно на говяжьей косточке. Рецепт рассчитан на пятилитровую кастрюлю, продукты есть в любом магазине. Самое важное — не торопиться со свёклой и дать борщу настояться хотя бы час.

Ингредиенты:
— говядина на кости, 800 г
— свёкла, 2 средние
— капуста, четверть кочана
— картофель, 3 шт.
— морковь и лук, по одной
— томатная паста, 2 ст. л.
— фасоль отварная, стакан
— чернослив, 5–6 штук
— чеснок, укроп, сметана

0:00 Бульон
3:40 Зажарка
7:15 Свёкла: как сохранить цвет
10:02 Собираем борщ
13:30 Подача

Рецепт текстом: https://cook.example.ru/recipes/borsch-babushkin
Нож из видео: https://shop.example.ru/knives/chef-20)",
    R"(We rebuilt the entire home network over a weekend: new router, two access points, a small managed switch and VLANs for the cameras and the smart-home junk that keeps phoning home. Everything in this video is consumer hardware you can buy today; no rack, no enterprise licences.

What we cover:
0:00 Why the old mesh had to go
2:15 Planning the VLANs on paper first
6:40 Flashing the router
11:05 Access point placement (and the wall that ruined it)
16:30 Firewall rules between VLANs
21:12 Speed tests before and after
25:50 What I would do differently

Config files from the video: https://github.example.com/someone/homelab-network
Router: https://www.example.com/dp/B0EXAMPLE1?tag=someone-20
Access points: https://www.example.com/dp/B0EXAMPLE2?tag=someone-20
Switch: https://www.example.com/dp/B0EXAMPLE3?tag=someone-20

Affiliate links help the channel at no extra cost to you. Thanks for watching!)",
    R"(Лекция о том, как в XVIII веке в Петербурге строили каменные набережные и почему Нева так долго оставалась «деревянной». Разговор идёт о проектах Фельтена, о подрядчиках, которые срывали сроки, и о наводнении 1777 года, после которого отношение к граниту изменилось.

Лектор — кандидат исторических наук, автор книги о городском хозяйстве Петербурга. Запись сделана в библиотеке на Фонтанке, звук местами проседает, извините.

Содержание:
00:00 Вступление
05:30 Деревянный город
18:45 Первые каменные участки
32:10 Наводнение 1777 года
47:20 Гранит и его поставщики
1:02:15 Вопросы из зала

Список литературы: https://library.example.ru/lectures/2023/naberezhnye.pdf
Следующие лекции цикла: https://library.example.ru/events?cycle=spb-history)",
    R"(A beginner-friendly introduction to sourdough. No fancy equipment, no 40-step schedule: one bowl, a kitchen scale and a bit of patience. I have baked this loaf every Sunday for six years and it still surprises me.

Timestamps
0:00 What you need
1:30 Feeding the starter
4:12 Autolyse
6:45 Stretch and folds
10:20 Shaping without tearing
14:05 Cold proof overnight
16:40 Baking in a Dutch oven
19:55 The crumb shot

Recipe (printable): https://bake.example.com/sourdough-basic
Starter FAQ: https://bake.example.com/starter-faq

Flour 500 g, water 350 g, starter 100 g, salt 10 g.)",
    R"(Прошли маршрут по Кавказу за семь дней: от Домбая через перевалы к Архызу. В видео — подготовка, снаряжение, расходы и честный рассказ о том, где мы ошиблись с погодой. Маршрут подходит для тех, у кого уже был хотя бы один поход с рюкзаком.

План по дням:
День 1 — заброска и ночёвка у озера
День 2 — перевал, дождь, мокрые палатки
День 3 — дневка
День 4–5 — долина и второй перевал
День 6 — спуск к Архызу
День 7 — дорога домой

0:00 Вступление
2:40 Снаряжение
9:15 Первые дни
21:30 Перевал в тумане
34:00 Расходы
39:20 Советы

Трек маршрута: https://maps.example.ru/track/8812345
Список снаряжения: https://docs.example.ru/spreadsheet/hike-caucasus
Регистрация группы в МЧС: https://mchs.example.ru/tourist-groups)",
    R"(Live session recorded at the studio in one take, no overdubs. The song is about the last summer before everyone moved away, and it is the first one we wrote together as a band.

Lyrics
The porch light still flickers when the trains go by,
we counted them like sheep in the July sky...

Credits
Vocals & guitar: Anna K.
Bass: Mark T.
Drums: Li Wei
Recorded and mixed by Tom at Example Sound: https://examplesound.example.com
Filmed by: https://instagram.com/example.films

Stream the album: https://open.example.com/album/3xAmPlE
Tour dates: https://band.example.com/tour
Merch: https://band.example.com/shop)",
    R"(Разбор задачи с собеседования: реализовать LRU-кэш с операциями get и put за O(1). Начинаем с наивного решения на списке, находим, где оно медленное, и переходим к хеш-таблице плюс двусвязному списку. В конце пишем тесты и обсуждаем, что спросит интервьюер дальше: потокобезопасность, TTL и ограничение по памяти вместо количества элементов.

00:00 Условие
02:10 Наивное решение
06:45 Почему O(n)
09:30 Хеш-таблица + список
17:20 Код на C++
25:05 Тесты и граничные случаи
29:40 Дополнительные вопросы

Код: https://github.example.com/someone/interview-tasks/tree/main/lru
Подборка задач: https://notion.example.so/interview-prep-123abc)",
    R"(In this episode we sit down with a retired air traffic controller who spent thirty-one years at one of the busiest approach centres in Europe. We talk about the night the radar went down, how controllers are trained to stay calm, and why she still cannot sleep through the sound of a thunderstorm.

This is a listener-supported show. If you enjoy it, consider becoming a member: https://podcast.example.com/join

Topics
00:00 Welcome
03:12 Getting into the job in the eighties
15:40 A normal shift
29:05 The radar outage
47:30 Training and burnout
1:05:10 Listener questions

Transcript: https://podcast.example.com/episodes/142/transcript
Sponsor: this episode is supported by Example VPN, get 3 months free at https://vpn.example.com/podcast)",
    R"(Меняем ремень ГРМ на двигателе 1.6 своими руками. Понадобятся фиксаторы распредвалов, динамометрический ключ и пара часов спокойного времени. Если вы никогда не делали этого раньше, посмотрите видео до конца, прежде чем браться за ключи: в двух местах легко ошибиться, и последствия дорогие.

Инструменты и запчасти:
— комплект ГРМ (ремень, ролики, помпа)
— фиксатор распредвалов
— динамометрический ключ на 10–60 Нм
— антифриз 5 л

0:00 Вступление
1:50 Снимаем защиту
6:30 Выставляем метки
12:45 Снимаем старый ремень
18:20 Помпа
24:10 Ставим новый ремень и натягиваем
31:00 Проверка меток после двух оборотов

Каталог запчастей: https://parts.example.ru/catalog/timing-belt-16
Моменты затяжки: https://parts.example.ru/docs/torque-table.pdf)",
    R"(Quick tip: three ways to get cleaner audio from a cheap USB microphone. Distance, a blanket fort, and one filter in your editor. That is it.

0:00 Distance
0:45 Treat the room (cheaply)
1:50 High-pass filter
2:40 Before and after

Mic I used: https://www.example.com/dp/B0MICEXMPL
Free noise-reduction plugin: https://plugins.example.org/denoise)",
    R"(Полный выпуск подкаста о книгах. В этот раз обсуждаем «Мастера и Маргариту»: почему роман, который Булгаков переписывал двенадцать лет, читают по-разному в пятнадцать и в сорок, что осталось от ранних редакций и как менялся образ Воланда. Ведущие спорят о финале, а в середине выпуска — письмо слушательницы из Новосибирска, которая перечитывает роман каждый год.

Где слушать:
Яндекс Музыка: https://music.example.ru/album/998877
Apple Podcasts: https://podcasts.example.com/podcast/id1234567890
Телеграм: https://t.me/example_books

00:00 Начало
04:20 История текста
21:15 Воланд и его свита
38:40 Письмо слушательницы
52:05 Финал: покой или свет?
1:10:30 Что читать дальше

Реклама. ООО «Пример», ИНН 7700000000, erid: 2VtzqExAmPlE)",
    R"(Building a small weather station with an ESP32, a BME280 sensor and a solar panel. Data goes to a tiny server at home and shows up on a dashboard; the whole thing runs for weeks on a single 18650 cell thanks to deep sleep.

Parts
- ESP32 dev board
- BME280 (temperature, humidity, pressure)
- 6 V 1 W solar panel
- TP4056 charger board
- 18650 cell and holder
- a food container as the enclosure (seriously)

00:00 The idea
01:40 Wiring
05:55 Firmware and deep sleep
11:30 The server side
15:20 Power budget
18:45 Two months later

Code and schematics: https://github.example.com/someone/esp32-weather
Dashboard template: https://grafana.example.com/dashboards/12345)",
    R"(Урок испанского для начинающих: прошедшее время pretérito perfecto. Объясняю, когда его используют в Испании и почему в Латинской Америке чаще говорят иначе. В конце — упражнения, ответы в закреплённом комментарии.

0:00 Что такое pretérito perfecto
2:30 Глагол haber
5:10 Причастия: правильные и неправильные
9:45 Маркеры времени: hoy, esta semana, ya, todavía no
13:20 Испания и Латинская Америка
16:00 Упражнения

Рабочая тетрадь в PDF: https://lang.example.ru/spanish/a1/perfecto.pdf
Записаться на разговорный клуб: https://lang.example.ru/club)",
    R"(I spent a month using only a film camera and one roll per week. This is what I learned about slowing down, about wasting shots, and about the strange joy of waiting a week to see if anything came out.

Camera: a 1978 SLR bought for 60 euros at a flea market
Film: Portra 400, HP5, and one expired roll of something nobody could identify

00:00 Why
02:30 Week one: everything is underexposed
06:10 Week two: people
10:45 Week three: night
14:20 Week four: the expired roll
18:00 Scans and thoughts

Lab I use: https://filmlab.example.com
Scans on my site: https://someone.example.com/film-month)",
    R"(Собираем игровой компьютер за 80 тысяч рублей в начале года: что сейчас выгодно брать, где можно сэкономить без потерь и какие комплектующие лучше не покупать с рук. Тесты в пяти играх в Full HD и 1440p, замеры температуры и шума.

Сборка:
Процессор — 6 ядер, 12 потоков
Видеокарта — 8 ГБ
Память — 2×16 ГБ DDR5
Накопитель — NVMe 1 ТБ
Блок питания — 650 Вт, 80+ Gold

0:00 Бюджет
1:45 Выбор комплектующих
8:30 Сборка
15:10 Тесты в играх
22:40 Температуры и шум
26:05 Итоги

Ссылки на комплектующие (партнёрские): https://market.example.ru/collections/pc-80k
Таблица с результатами тестов: https://docs.example.ru/sheet/pc-80k-benchmarks)",
    R"(Five stretches for people who sit all day, ten minutes in total, no equipment. Do them at your desk or on the floor; stop if anything hurts rather than pulls.

0:00 Neck
2:00 Shoulders and upper back
4:10 Hip flexors
6:20 Hamstrings
8:30 Lower back

This video is not medical advice. If you have an injury, talk to a physiotherapist first.
Full 30-day programme: https://fit.example.com/desk-30)",
    R"(Документальный фильм о последнем паромщике на северной реке: пока мост строят уже восьмой год, он каждый день перевозит школьников, почту и соседей с их коровами. Снимали три сезона — весной в ледоход, летом и поздней осенью, когда переправа работает последние недели.

Режиссёр и оператор: Анна Петрова
Звук: Илья С.
Музыка: ансамбль «Северные напевы»
Фильм снят при поддержке фонда «Пример» в рамках программы поддержки документального кино.

Фестивали: «Докер» (программа «Короткий метр»), «Флаэртиана» (конкурс).

Сайт фильма: https://parom.example.ru
Обсуждение и вопросы к автору: https://vk.example.com/parom_film

Субтитры: русский, английский)",
    R"(How I organise 20,000 photos without paying for cloud storage: folders by year and event, a simple naming scheme, two external drives and one cheap off-site backup. Nothing clever, just boring and reliable.

00:00 The mess I started with
01:50 Folder structure
04:30 Renaming in bulk
07:15 Picking and rejecting fast
10:40 Backups: 3-2-1 on a budget
13:55 Checking that backups actually work

Rename script: https://gist.example.com/someone/rename-by-date
Backup tool: https://backup.example.org
Drives: https://www.example.com/dp/B0DRIVEXMP?tag=someone-20)",
};
